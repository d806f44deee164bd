/*
 * Reconciles one bank account over a period, from choosing the account to saving, closing and
 * printing. Leaving the account or the end date reads the account's situation: an open
 * reconciliation is loaded, otherwise the start date, and where there is an earlier one its
 * balance, is proposed. The fields are then gathered and checked in one place, and the
 * calculation, the save and the close all go through that. Two flags steer the start date:
 * primera_, set when the account has its first reconciliation, and inicioDigitado_, set when the
 * date in the field counts as the user's. Closing becomes available after a save, and a closed
 * reconciliation can no longer be recalculated or saved.
 */
#include "banks/screens/uproconciliarbancos.h"

#include <cmath>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "banks/reports/repconciliacion.h"
#include "banks/transaccionbanco.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/report/format.h"

namespace {

// An amount field read as the user typed it; a text that is no number stops with its message.
double montoDe(const QLineEdit* e)
{
    // Rounded on the way in, so the figures that are saved and the one tested before closing have
    // the precision of an amount.
    return num::redondearMonto(ConvertirTextoANumero(e->text()));
}

}  // namespace

TFproConciliarBancos::TFproConciliarBancos(QWidget* parent)
    : ui::ChildWindow("FproConciliarBancos", parent)
{
    setWindowTitle("Conciliar Bancos");
    auto* panel = new QWidget;
    ui::Fields f(panel);
    const ui::EditOptions nombre{.readOnly = true, .width = 250};
    const ui::EditOptions calculado{.readOnly = true, .width = 120, .right = true};
    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editbanco = f.beside("editbanco", nombre);
    editcta_numero = f.edit("No. Cuenta", "editcta_numero",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 15});
    editcta_descripcion = f.beside("editcta_descripcion", nombre);
    editcon_codigo = f.edit("Número", "editcon_codigo", {.width = 80, .maxLength = 9, .right = true});
    // A plain edit and not a date field, so its text goes through FechaDeTexto wherever it is
    // read. It starts read-only; bloquearInicio opens it for an account's first reconciliation.
    editbat_Fechad = f.edit("Desde Fecha", "editbat_Fechad", {.readOnly = true, .width = 100});
    editbat_fechah = f.date("Hasta Fecha", "editbat_fechah", {.width = 100});
    editban_balance_inicial = f.edit("Balance Inicial", "editban_balance_inicial",
                                     {.width = 120, .maxLength = 18, .right = true});
    lblCobertura = new QLabel(panel);
    lblCobertura->setObjectName("lblCobertura");
    lblCobertura->setWordWrap(true);
    f.wide(lblCobertura);

    // Builds one group of four read-only fields. The names must come in the order of the captions
    // (deposits, credits, checks, debits), because the caller assigns the members by index: mes[2]
    // is the checks field.
    auto grupo = [&](const QString& titulo, const QStringList& nombres) {
        auto* g = new QGroupBox(titulo);
        ui::Fields gf(g);
        QList<QLineEdit*> r;
        const QStringList captions{"Depósitos", "Créditos", "Cheques", "Débitos"};
        for (int i = 0; i < 4; ++i) r << gf.edit(captions.at(i), nombres.at(i), calculado);
        return std::pair{g, r};
    };
    auto [gMes, mes] = grupo("Transacciones del Mes",
                             {"editdepositospagados", "editcreditospagados", "editchequespagados",
                              "editdebitospagados"});
    editdepositospagados = mes[0];
    editcreditospagados = mes[1];
    editchequespagados = mes[2];
    editdebitospagados = mes[3];
    auto [gTransito, tr] = grupo("Transacciones en Tránsito",
                                 {"editdepositostransito", "editcreditostransito",
                                  "editchequestransito", "editdebitostransito"});
    editdepositostransito = tr[0];
    editcreditostransito = tr[1];
    editchequestransito = tr[2];
    editdebitostransito = tr[3];
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(gMes);
    grupos->addWidget(gTransito);

    auto* balances = new QWidget;
    ui::Fields b(balances);
    editbalancelibro = b.edit("Balance Según Libro", "editbalancelibro", calculado);
    editbalancebanco = b.edit("Balance Según Banco", "editbalancebanco",
                              {.width = 120, .maxLength = 18, .right = true});
    editbalanceconciliacion = b.edit("Balance Según Conciliación", "editbalanceconciliacion",
                                     calculado);
    editbalanceconciliado = b.edit("Balance Conciliado", "editbalanceconciliado", calculado);
    QFont negrita = editbalanceconciliado->font();
    negrita.setBold(true);
    editbalanceconciliado->setFont(negrita);

    auto* botones = new QHBoxLayout;
    auto boton = [&](const QString& caption, const QString& name) {
        auto* p = new QPushButton(caption);
        p->setObjectName(name);
        botones->addWidget(p);
        return p;
    };
    btnBuscar = boton("Buscar", "btnBuscar");
    btnGrabar = boton("Grabar", "btnGrabar");
    btnImprimir = boton("Imprimir", "btnImprimir");
    btnCerrar = boton("Cerrar", "btnCerrar");
    btnLimpiar = boton("Limpiar", "btnLimpiar");
    botones->addStretch();
    // There is nothing to close until btnGrabarClick has saved; that is where the button is
    // enabled.
    btnCerrar->setEnabled(false);

    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addLayout(grupos);
    l->addWidget(balances);
    l->addLayout(botones);
    l->addStretch();
    resize(640, 560);
    // Tab walks only what the user types.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->isReadOnly()) e->setFocusPolicy(Qt::ClickFocus);

    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    ui::onExit(editbat_fechah, [this] { editbat_fechahExit(); });
    ui::onExit(editbat_Fechad, [this] { editbat_FechadExit(); });
    // Qt emits textEdited for the user's typing and not for setText, so the dates this form
    // proposes do not count as typed.
    connect(editbat_Fechad, &QLineEdit::textEdited, this, [this] { inicioDigitado_ = true; });
    ui::onExit(editcon_codigo, [this] { editcon_codigoExit(); });
    ui::onExit(editban_balance_inicial, [this] { editban_balance_inicialExit(); });
    ui::onExit(editbalancebanco, [this] { editbalancebancoExit(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnGrabarClick(); }); });
    connect(btnCerrar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnCerrarClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { ui::guarded([this] { FormActivate(); }); });
    InicializaValores();
}

TFproConciliarBancos::~TFproConciliarBancos()
{
    // The handlers use this and the child fields, which the base classes destroy after this body,
    // so they are disconnected before that begins.
    disconnectHandlers();
    ui::dropExitHandlers(this);
}

void TFproConciliarBancos::FormActivate()
{
    // Only the first activation proposes the default bank: the window is activated again each
    // time a message box closes, which would wipe the figures the user is looking at.
    if (activado_ || !fdatamodulo) return;
    // Set before the query and the lookup, so a message box they bring up cannot start the
    // proposal again when it closes.
    activado_ = true;
    db::Query q(Conexion());
    q.sql("select ban_codigo from parametros_bco where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // A company with no bank parameters gets no proposal and the fields stay as they are.
    if (q.isEmpty()) return;
    editban_codigo->setText(q.str("ban_codigo").trimmed());
    // Setting the text does not leave the field, so the lookup of the name is called by hand. Only
    // the bank is proposed; the account is left to the user.
    editban_codigoExit();
    InicializaValores();
    btnCerrar->setEnabled(false);
}

// Resets the calculated fields and leaves alone what the user types: dates, opening balance and
// bank balance. btnBuscarClick depends on that, as it calls this between reading the screen and
// showing the new figures.
void TFproConciliarBancos::InicializaValores()
{
    for (QLineEdit* e : {editdepositospagados, editcreditospagados, editchequespagados,
                         editdebitospagados, editdepositostransito, editcreditostransito,
                         editchequestransito, editdebitostransito, editbalancelibro,
                         editbalanceconciliacion, editbalanceconciliado})
        e->setText("0.00");
    // Drops the red or blue left by an earlier calculation.
    editbalanceconciliado->setPalette(QPalette());
}

// The opening balance is locked when it is carried over from the previous reconciliation. Locked,
// it takes no focus at all and has a tinted background; unlocked, it goes back to the default
// palette. The read-only flag set here is also what its exit method tests.
void TFproConciliarBancos::bloquearBalanceInicial(bool bloqueado)
{
    editban_balance_inicial->setReadOnly(bloqueado);
    editban_balance_inicial->setFocusPolicy(bloqueado ? Qt::NoFocus : Qt::StrongFocus);
    QPalette p;
    if (bloqueado) p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xEC));
    editban_balance_inicial->setPalette(p);
}

void TFproConciliarBancos::bloquearInicio(bool bloqueado)
{
    editbat_Fechad->setReadOnly(bloqueado);
    // Locked, the start can still be clicked, to select or copy it, but Tab passes over it.
    editbat_Fechad->setFocusPolicy(bloqueado ? Qt::ClickFocus : Qt::StrongFocus);
}

void TFproConciliarBancos::mostrarCobertura()
{
    // Either field may still hold what was typed (31122026) when this runs.
    QDate inicio, fin;
    // An unreadable start leaves the date null and raises no message: this only refreshes a label,
    // and the exit method and leerPantalla do the refusing.
    try {
        inicio = FechaDeTexto(editbat_Fechad->text());
    } catch (const db::Error&) {
    }
    fin = editbat_fechah->date();
    lblCobertura->setText(CoberturaConciliacion(inicio, fin, primera_));
}

void TFproConciliarBancos::editbat_FechadExit()
{
    // A locked start was put there by the form, so there is nothing typed to check.
    if (editbat_Fechad->isReadOnly()) return;
    const QString t = editbat_Fechad->text().trimmed();
    // What stands in the field when the user leaves it is the user's start.
    inicioDigitado_ = !t.isEmpty();
    if (!t.isEmpty()) {
        QDate inicio;
        try {
            inicio = FechaDeTexto(t);
        } catch (const db::Error& e) {
            // The focus goes back before the refusal is thrown, so the user is already on the
            // field to correct.
            editbat_Fechad->setFocus();
            throw Rechazo(e.text());
        }
        editbat_Fechad->setText(inicio.toString("dd/MM/yyyy"));
        // Compared only once there is an end date. A start equal to the end passes, giving a
        // period of one day; a start of 05/03 with an end of 01/03 is refused.
        if (!editbat_fechah->isBlank() && inicio > FechaDeTexto(editbat_fechah->text())) {
            editbat_Fechad->setFocus();
            throw Rechazo(kBcoConciliacionInicioPosterior);
        }
    }
    mostrarCobertura();
}

void TFproConciliarBancos::editban_codigoExit()
{
    editbanco->clear();
    gs_ban_codigo = editban_codigo->text().trimmed();
    if (!gs_ban_codigo.isEmpty()) editbanco->setText(BuscarBanco(gs_ban_codigo));
}

// Reads where the account stands and sets up the screen for one of three cases. An open
// reconciliation is loaded whole; with only earlier ones, the next start and the previous balance
// are filled in and the balance is locked; with none, the start is opened for the user.
void TFproConciliarBancos::editcta_numeroExit()
{
    // Puts the locks and the flag back before anything else, so that what applied to the previous
    // account does not stay on, even when the account is left blank.
    bloquearBalanceInicial(false);
    bloquearInicio(true);
    inicioDigitado_ = false;
    editcta_descripcion->clear();
    const QString cta = editcta_numero->text().trimmed();
    if (cta.isEmpty()) return;
    const QString ban = editban_codigo->text().trimmed();
    // A missing account is reported and the step goes on.
    editcta_descripcion->setText(BuscarCuentaBanco(ban, cta));
    const SituacionConciliacion s = LeerSituacionConciliacion(Conexion(), ban, cta);
    primera_ = s.primera;
    bloquearInicio(!s.primera);
    if (s.abierta > 0) {
        editcon_codigo->setText(QString::number(s.abierta));
        // Returns right after loading, since cargar fills the dates, balances and locks from the
        // stored reconciliation.
        cargar(s.abierta);
        return;
    }
    if (s.hayAnterior) {
        editbat_Fechad->setText(s.inicioSiguiente.toString("dd/MM/yyyy"));
        editban_balance_inicial->setText(num::formatear(s.balanceAnterior, "###,###,##0.00"));
        // The opening balance has to continue from the previous reconciliation, so the user may
        // not change it.
        bloquearBalanceInicial(true);
    }
}

void TFproConciliarBancos::editbat_fechahExit()
{
    const QString ban = editban_codigo->text().trimmed();
    const QString cta = editcta_numero->text().trimmed();
    // A blank end date is let through here; leerPantalla insists on it when the figures are
    // needed.
    if (editbat_fechah->isBlank()) return;
    // The date as every date field takes it (31122026 too), shown as dd/mm/yyyy.
    try {
        editbat_fechah->setDate(FechaDeTexto(editbat_fechah->text()));
    } catch (const db::Error& e) {
        editbat_fechah->setFocus();
        throw Rechazo(e.text());
    }
    // The date is already checked and reformatted at this point, but the start depends on the
    // account, so it waits until both codes are there.
    if (ban.isEmpty() || cta.isEmpty()) return;
    const SituacionConciliacion s = LeerSituacionConciliacion(Conexion(), ban, cta);
    if (s.abierta > 0) {
        editcon_codigo->setText(QString::number(s.abierta));
        // The open reconciliation takes precedence: cargar fills both dates from it, the end date
        // included.
        cargar(s.abierta);
    } else if (!s.hayAnterior) {
        // The account's first reconciliation starts where the user says, by default at the
        // account's first transaction, so the month's deposits and checks are in it.
        if (!inicioDigitado_ || editbat_Fechad->text().trimmed().isEmpty())
            editbat_Fechad->setText(
                InicioPrimeraConciliacion(s.primeraTransaccion,
                                          FechaDeTexto(editbat_fechah->text()))
                    .toString("dd/MM/yyyy"));
    } else {
        // The start follows from the previous reconciliation whatever end date was entered.
        editbat_Fechad->setText(s.inicioSiguiente.toString("dd/MM/yyyy"));
    }
    mostrarCobertura();
}

void TFproConciliarBancos::editcon_codigoExit()
{
    const QString t = editcon_codigo->text().trimmed();
    // A blank number is valid: it stands for a reconciliation not saved yet, whose number is
    // filled in after the save.
    if (t.isEmpty()) return;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Text such as 12a fails the conversion, while 0 and -5 convert and are stopped by the second
    // test.
    if (!ok || n <= 0) {
        editcon_codigo->setFocus();
        throw Rechazo(QStringLiteral("Número no válido."));
    }
    cargar(n);
}

// Fills the screen from a stored reconciliation. The stored figures are shown first; an open one
// is then calculated again, while a closed one keeps what was stored.
void TFproConciliarBancos::cargar(qint64 numero)
{
    const auto x = CargarConciliacion(Conexion(), editban_codigo->text(),
                                      editcta_numero->text(), numero);
    // Refused before any field is written, so an unknown number leaves the figures on screen as
    // they were.
    if (!x) {
        editcon_codigo->setFocus();
        throw Rechazo(QStringLiteral("No se encontraron registros."));
    }
    editbat_Fechad->setText(x->fechaInicio.toString("dd/MM/yyyy"));
    editbat_fechah->setDate(x->fechaFin);
    editban_balance_inicial->setText(num::formatear(x->balanceInicial, "###,###,##0.00"));
    editbalancebanco->setText(num::formatearMonto(x->balanceBanco));
    mostrarCifras(x->cifras);
    const bool cerrada = x->estado == "C";
    // For a closed reconciliation the first half settles it and the situation is not read, so its
    // start stays locked.
    primera_ = !cerrada && LeerSituacionConciliacion(Conexion(), editban_codigo->text(),
                                                     editcta_numero->text())
                               .primera;
    bloquearInicio(!primera_);
    // The stored start of a first reconciliation counts as the user's own, so the default taken
    // from the first transaction does not replace it.
    inicioDigitado_ = primera_;
    mostrarCobertura();
    // The disabled search button also serves as a sign for editbalancebancoExit, which checks it
    // before recalculating.
    btnBuscar->setEnabled(!cerrada);
    btnGrabar->setEnabled(!cerrada);
    if (!cerrada) btnBuscarClick();
}

// The one place where the screen becomes a reconciliation. Checks run in field order and stop at
// the first failure, most of them moving the focus to the field concerned before throwing, so
// callers get either a complete value or an exception.
ConciliacionBanco TFproConciliarBancos::leerPantalla() const
{
    ConciliacionBanco x;
    x.ban_codigo = editban_codigo->text().trimmed();
    x.cta_numero = editcta_numero->text().trimmed();
    if (x.ban_codigo.isEmpty()) {
        editban_codigo->setFocus();
        throw Rechazo(kBcoFaltaBanco);
    }
    if (x.cta_numero.isEmpty()) {
        editcta_numero->setFocus();
        throw Rechazo(QStringLiteral("Debe especificar una cuenta de banco."));
    }
    if (editbat_fechah->isBlank()) {
        editbat_fechah->setFocus();
        throw Rechazo(QStringLiteral("Debe especificar una fecha de fin."));
    }
    x.fechaFin = FechaDeTexto(editbat_fechah->text());
    if (editbat_Fechad->text().trimmed().isEmpty()) {
        // The focus goes to the end date because the start may be locked, and leaving the end date
        // with an account chosen is what fills the start.
        editbat_fechah->setFocus();
        throw Rechazo(kBcoConciliacionFaltaInicio);
    }
    x.fechaInicio = FechaDeTexto(editbat_Fechad->text());
    if (x.fechaInicio > x.fechaFin) {
        editbat_Fechad->setFocus();
        throw Rechazo(kBcoConciliacionInicioPosterior);
    }
    x.balanceInicial = montoDe(editban_balance_inicial);
    x.balanceBanco = montoDe(editbalancebanco);
    const QString n = editcon_codigo->text().trimmed();
    // With no number, con_codigo keeps its initial value; btnGrabarClick shows the number after
    // the save.
    if (!n.isEmpty()) {
        bool ok = false;
        x.con_codigo = n.toLongLong(&ok);
        if (!ok || x.con_codigo <= 0) {
            editcon_codigo->setFocus();
            throw Rechazo(QStringLiteral("Número no válido."));
        }
    }
    return x;
}

void TFproConciliarBancos::mostrarCifras(const CifrasConciliacion& k)
{
    editdepositospagados->setText(num::formatearMonto(k.depositos));
    editcreditospagados->setText(num::formatearMonto(k.creditos));
    editchequespagados->setText(num::formatearMonto(k.cheques));
    editdebitospagados->setText(num::formatearMonto(k.debitos));
    editdepositostransito->setText(num::formatearMonto(k.depositosT));
    editcreditostransito->setText(num::formatearMonto(k.creditosT));
    editchequestransito->setText(num::formatearMonto(k.chequesT));
    editdebitostransito->setText(num::formatearMonto(k.debitosT));
    editbalancelibro->setText(num::formatearMonto(k.libro));
    editbalanceconciliacion->setText(num::formatearMonto(k.conciliacion));
    // Shown without its sign, so -125.50 appears as 125.50. Reading the field back can therefore
    // tell whether the difference is zero but not which side is higher.
    editbalanceconciliado->setText(num::formatearMonto(std::fabs(k.conciliado)));
}

void TFproConciliarBancos::btnBuscarClick()
{
    // Read before the figures are reset, so a refusal leaves the previous ones on screen.
    const ConciliacionBanco x = leerPantalla();
    InicializaValores();
    const CifrasConciliacion k = CalcularConciliacion(
        Conexion(), x, LeerParametrosBanco(Conexion(), gs_cia_codigo).efectoDebito);
    mostrarCifras(k);
    // An opening reconciliation shows its figures in the default colour, which InicializaValores
    // has just restored.
    if (x.esApertura()) return;
    // The sign shows only as colour: blue when the book is at or above the bank, red below.
    QPalette p = editbalanceconciliado->palette();
    p.setColor(QPalette::Text, k.conciliado < 0 ? Qt::red : Qt::blue);
    editbalanceconciliado->setPalette(p);
}

void TFproConciliarBancos::editban_balance_inicialExit()
{
    // A locked balance was formatted when it was carried over and is not read again.
    if (editban_balance_inicial->isReadOnly()) return;
    editban_balance_inicial->setText(num::formatearMonto(montoDe(editban_balance_inicial)));
}

void TFproConciliarBancos::editbalancebancoExit()
{
    editbalancebanco->setText(num::formatearMonto(montoDe(editbalancebanco)));
    // Recalculates as soon as the bank balance is entered, but only with bank, account and end
    // date present; otherwise leaving this field early would bring up leerPantalla's refusals for
    // them.
    if (!editban_codigo->text().trimmed().isEmpty() &&
        !editcta_numero->text().trimmed().isEmpty() && !editbat_fechah->isBlank() &&
        btnBuscar->isEnabled())
        btnBuscarClick();
}

void TFproConciliarBancos::btnGrabarClick()
{
    // Answering no to the first question skips the second, and either no ends here with nothing
    // read or written.
    if (!ui::preguntar("Desea Grabar esta conciliación ?", false, "Confirmación") ||
        !ui::preguntar("Está seguro(a) de Grabar esta conciliación ?", false, "Confirmación")) {
        ui::informar("Proceso cancelado.");
        return;
    }
    // Read outside the try, so a refused field goes straight to the guard around the click and not
    // to the cancelled-process message.
    ConciliacionBanco x = leerPantalla();
    try {
        GrabarConciliacion(Conexion(), x);
    } catch (const Rechazo& e) {
        // Matched by its beginning, so the message may carry more text after the constant. The
        // user is sent to the number, where the open reconciliation can be loaded, and the refusal
        // goes on to the guard.
        if (e.text().startsWith(kBcoConciliacionAbiertaAntes)) editcon_codigo->setFocus();
        throw;
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    // The number and figures are taken from x after the save, so the screen shows what
    // GrabarConciliacion left in it and the next save or close works on that number.
    editcon_codigo->setText(QString::number(x.con_codigo));
    mostrarCifras(x.cifras);
    btnCerrar->setEnabled(true);
    ui::informar("Proceso terminado satisfactoriamente.");
}

void TFproConciliarBancos::btnCerrarClick()
{
    // Closing works by number, which a save or a load puts in the field.
    if (editcon_codigo->text().trimmed().isEmpty()) {
        editcon_codigo->setFocus();
        throw Rechazo(kBcoConciliacionFaltaNumero);
    }
    const ConciliacionBanco x = leerPantalla();
    const bool sinBalancear =
        LeerParametrosBanco(Conexion(), gs_cia_codigo).conciliarSinBalancear;
    // The difference is compared as whole cents, which avoids testing a double against zero: 0.01
    // becomes 1 and is refused, 0.00 becomes 0 and passes. The field has no sign, so both
    // directions are caught. The company parameter conciliarSinBalancear skips the test.
    if (!sinBalancear && std::llround(montoDe(editbalanceconciliado) * 100.0) != 0)
        throw Rechazo(kBcoConciliacionNoBalanceada);
    if (!ui::preguntar("Desea Cerrar esta conciliación ?", false, "Confirmación") ||
        !ui::preguntar("Está seguro(a) de Cerrar esta conciliación ?", false, "Confirmación")) {
        ui::informar("Proceso cancelado.");
        return;
    }
    try {
        // Only the bank, account and number are passed; the amounts on screen are not part of the
        // call.
        CerrarConciliacion(Conexion(), x.ban_codigo, x.cta_numero, x.con_codigo);
    } catch (const Rechazo&) {
        // A refusal keeps its own message and goes to the guard; other database errors get the
        // general one below.
        throw;
    } catch (const db::Error&) {
        ui::mostrarError("Ha ocurrido un durante el proceso.");
        return;
    }
    // A closed reconciliation is shown only.
    btnBuscar->setEnabled(false);
    btnGrabar->setEnabled(false);
    btnCerrar->setEnabled(false);
    ui::informar("Proceso terminado satisfactoriamente.");
}

void TFproConciliarBancos::btnImprimirClick()
{
    const QString t = editcon_codigo->text().trimmed();
    if (t.isEmpty()) {
        editcon_codigo->setFocus();
        throw Rechazo(kBcoConciliacionFaltaNumero);
    }
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n <= 0) {
        editcon_codigo->setFocus();
        throw Rechazo(QStringLiteral("Número no válido."));
    }
    // The report is asked for by its key alone, so it does not take the figures on screen, and a
    // closed reconciliation can be printed as well as an open one.
    auto r = CrearReporteConciliacion(Conexion(), editban_codigo->text(),
                                      editcta_numero->text(), n);
    if (!r) throw Rechazo(QStringLiteral("No se encontraron registros."));
    // When presentar is set it receives the report, and the maximised preview and print are
    // skipped.
    if (presentar) {
        presentar(*r);
    } else {
        MaximizarVistaPrevia(*r);
        r->print();
    }
}

// Brings the form back to the state it opens in, with the start locked and closing disabled until
// an account is read and saved. activado_ stays set, so the default bank is not proposed again.
void TFproConciliarBancos::btnLimpiarClick()
{
    LimpiarControles(this);
    btnBuscar->setEnabled(true);
    btnGrabar->setEnabled(true);
    btnCerrar->setEnabled(false);
    bloquearBalanceInicial(false);
    bloquearInicio(true);
    primera_ = inicioDigitado_ = false;
    lblCobertura->clear();
    // Comes after the general clearing, so the calculated fields end up at 0.00 and in the default
    // colour.
    InicializaValores();
}
