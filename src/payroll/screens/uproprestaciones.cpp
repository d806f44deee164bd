/*
 * Works out what an employee is owed on leaving, shows each concept with a days field, an amount
 * and a tick box, then prints a letter and a calculation sheet or settles the employee. Data flows
 * from the employee code to basesDeIngreso, which loads the accumulated earnings when the exit
 * date is left, then to btnCalcularClick, which fills items_ and the total. A blank employee code
 * switches to manual mode, where the bases come from the typed salary. Printing and settling read
 * their figures back from the fields on screen, so a calculation has to come first.
 */
#include "payroll/screens/uproprestaciones.h"

#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "payroll/nomina_reglas.h"
#include "platform/report/data.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/report/format.h"
#include "platform/ui/numeros.h"

namespace {

// Months as the warnings say them: whole, or with the part a month's periods or days give.
QString mesesTexto(double meses)
{
    // Rounding to two decimals comes before the whole-number test, so 6.999 reads "7" and not
    // "7.00", while 7.456 reads "7.46" and 7.5 reads "7.50".
    const double r = std::round(meses * 100) / 100;
    return r == std::floor(r) ? QString::number(static_cast<int>(r)) : QString::number(r, 'f', 2);
}

const QString kConfirmacionPrestaciones = QStringLiteral("Confirmacion");
const QString kFechaInvalidaPrestaciones = QStringLiteral("Fecha inválida. Por favor verifique.");
const QString kSinRegistrosCarta = QStringLiteral("No se encontraron registros. Por favor verifíque.");
// The employees' cooperative the sheet names on its deduction row.
const QString kCooperativaPrestaciones = QStringLiteral("COOPERATIVA DE EMPLEADOS");

// Takes a display-only field out of the tab order and hands it back, so the call can wrap the
// creation of the field.
QLineEdit* mostrado(QLineEdit* e)
{
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Switches a field between typing and display at run time. Read-only state, focus and background
// change together; the exit handlers of the accumulated fields test isReadOnly, so this also
// decides whether their text is taken as a base.
void editable(QLineEdit* e, bool on)
{
    e->setReadOnly(!on);
    e->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, on ? QColor(255, 255, 204) : e->palette().color(QPalette::Button));
    e->setPalette(p);
}

// Returns the element by reference so that callers can chain bold, underline or alignment onto it.
report::Element& textoReporte(report::Band& b, const QString& texto, double x, double y, double w,
                              double puntos = 11, const QString& nombre = {})
{
    return b.label(texto, nombre).at(x, y).size(w, 5.5).setFont("Arial", puntos);
}

}  // namespace

// ---- The printouts ----

std::unique_ptr<report::Report> CrearCartaPrestaciones(const db::Row& datos, double total,
                                                       const QDate& salida, const QString& rnl,
                                                       const QDate& hoy)
{
    auto r = std::make_unique<report::Report>("ppReport1");
    r->setDocumentName("Carta de Prestaciones Laborales");
    r->page().setSize(215.9, 279.4);
    r->page().setMargins(6.35);
    const double x = 20;
    const double w = r->page().bodyWidth() - 2 * x;
    // The paragraphs become one field of a single-record data set, so the detail band prints once
    // and the text flows as one block.
    const QString memo = MemoCartaPrestaciones(datos, total, salida).join("\n");
    r->setData(report::Data({"memo"}, {{memo}}));

    report::Band& t = r->title().setHeight(75);
    textoReporte(t, "Señor:", x, 20, w).bold();
    textoReporte(t, "DIRECTOR DE LA SECRETARIA", x, 27, w).bold();
    textoReporte(t, "DE ESTADO DE TRABAJO", x, 33, w).bold();
    textoReporte(t, "Ciudad", x, 39, w).underline();
    textoReporte(t, FechaLargaPrestaciones(hoy), x, 55, w);

    report::Band& d = r->detail().setHeight(60);
    // Stretching lets a text taller than 60 grow; the closing sits in the summary band, which
    // follows the detail, and is not overprinted.
    d.memo("memo", "Memo").at(x, 0).size(w, 60).setFont("Arial", 11).setStretch(true)
        .align(report::Align::Justify);

    // The signer's name and post are optional columns: when the row lacks one, its line prints
    // blank under the signature rule.
    const QString responsable = datos.has("loc_responsable") ? datos.str("loc_responsable").trimmed()
                                                             : QString();
    const QString puesto =
        datos.has("responsable_puesto") ? datos.str("responsable_puesto").trimmed() : QString();
    report::Band& s = r->summary().setHeight(55);
    textoReporte(s, "Muy atentamente,", x, 10, w);
    s.line(x, 37, x + 70, 37).setPen(0.2);
    textoReporte(s, responsable, x, 38, w).bold();
    textoReporte(s, puesto, x, 44, w);

    report::Band& p = r->pageFooter().setHeight(10);
    textoReporte(p, "RNL", x, 2, 12, 9);
    textoReporte(p, rnl, x + 12, 2, 60, 9, "lblRnl1");
    return r;
}

std::unique_ptr<report::Report> CrearHojaPrestaciones(const db::Row& datos,
                                                      const HojaPrestaciones& h,
                                                      const QString& rnl, const QDate& hoy)
{
    auto r = std::make_unique<report::Report>("ppReport2");
    r->setDocumentName("CALCULO DE PRESTACIONES LABORALES");
    r->page().setSize(215.9, 279.4);
    r->page().setMargins(6.35);
    // Everything on this sheet is placed by hand in the title band and the page footer. The data
    // set is one record holding the constant 1, and no element reads it.
    r->setData(report::Data({"uno"}, {{1}}));
    const double x = 15;
    const double w = r->page().bodyWidth() - 2 * x;
    // A column missing from the row gives an empty string, so the sheet can still be built from a
    // row with fewer columns.
    const auto col = [&](const QString& c) {
        return datos.has(c) ? datos.str(c).trimmed() : QString();
    };

    report::Band& t = r->title().setHeight(200);
    t.box("shpTitulo").at(x, 5).size(w, 16).setFill(QColor(220, 220, 220)).setPen(0.3);
    textoReporte(t, "CALCULO DE PRESTACIONES LABORALES", x, 7, w, 13).bold().alignCenter();
    textoReporte(t, hoy.toString("dd/MM/yyyy"), x, 14, w, 10).alignCenter();

    const QList<QPair<QString, QString>> cabecera = {
        {"NOMBRE", col("emp_nombres") + " " + col("emp_apellidos")},
        {"OCUPACION", col("pos_descripcion")},
        {"CEDULA", col("emp_cedula")},
        {"TIEMPO LABORANDO", h.tiempo},
        {"SUELDO", FormatearNumero(datos.has("emp_sueldo") ? datos.dbl("emp_sueldo") : 0,
                                   "###,##0.00")},
        {"SALARIO DIARIO PROMEDIO", FormatearNumero(h.diarioPromedio, "###,##0.00")},
    };
    // y is the running position of the next line, 7 units per row. The six heading rows take it
    // from 28 to 70, the table titles fall at 75, the first concept at 82, the subtotal at 124 and
    // the total at 138, inside the band height of 200. Each row added moves everything below it
    // down by 7.
    double y = 28;
    for (const auto& [etiqueta, valor] : cabecera) {
        textoReporte(t, etiqueta, x, y, 60).bold();
        textoReporte(t, valor, x + 62, y, w - 62);
        y += 7;
    }

    y += 5;
    const double xDias = x + 95;
    const double xTotal = x + w - 45;
    t.line(x, y - 1, x + w, y - 1).setPen(0.3);
    textoReporte(t, "DETALLE", x, y, 80).bold();
    textoReporte(t, "DIAS", xDias, y, 30).bold().alignRight();
    textoReporte(t, "TOTALES", xTotal, y, 45).bold().alignRight();
    y += 7;
    t.line(x, y - 1, x + w, y - 1).setPen(0.3);
    // conDias separates concepts measured in days from those that are a plain amount, whose days
    // column stays blank instead of showing a zero.
    struct Fila {
        QString detalle;
        double dias;
        bool conDias;
        double valor;
    };
    const QList<Fila> filas = {
        {"PRE-AVISO", h.diasPreaviso, true, h.preaviso},
        {"AUXILIO DE CESANTIA", h.diasCesantia, true, h.cesantia},
        {"VACACIONES", h.diasVacaciones, true, h.vacaciones},
        {"DIAS DE SALARIO", 0, false, h.pendiente},
        {"SALARIO DE NAVIDAD", 0, false, h.regalia},
        {"BONIFICACION", 0, false, h.bonificacion},
    };
    double subtotal = 0;
    for (const Fila& f : filas) {
        textoReporte(t, f.detalle, x, y, 80);
        if (f.conDias) textoReporte(t, FormatearNumero(f.dias, "###,###"), xDias, y, 30).alignRight();
        textoReporte(t, FormatearNumero(f.valor, "###,##0.00"), xTotal, y, 45).alignRight();
        // The subtotal adds the amounts printed above it instead of taking the total from the
        // screen, so the column adds up on paper.
        subtotal += f.valor;
        y += 7;
    }
    t.line(xTotal, y - 1, x + w, y - 1).setPen(0.3);
    textoReporte(t, "SUB TOTAL", x, y, 80).bold();
    textoReporte(t, FormatearNumero(subtotal, "###,##0.00"), xTotal, y, 45).bold().alignRight();
    y += 7;
    textoReporte(t, "MENOS: " + kCooperativaPrestaciones, x, y, 120);
    y += 7;
    t.line(xTotal, y - 1, x + w, y - 1).setPen(0.3);
    textoReporte(t, "TOTAL", x, y, 80).bold();
    textoReporte(t, FormatearNumero(subtotal, "###,##0.00"), xTotal, y, 45).bold().alignRight();

    report::Band& p = r->pageFooter().setHeight(30);
    p.line(x, 12, x + 70, 12).setPen(0.2);
    textoReporte(p, "FIRMA", x, 13, 70).alignCenter();
    p.line(x + w - 70, 12, x + w, 12).setPen(0.2);
    textoReporte(p, "CEDULA", x + w - 70, 13, 70).alignCenter();
    textoReporte(p, "RNL", x, 22, 12, 9);
    textoReporte(p, rnl, x + 12, 22, 60, 9, "lblrnl2");
    return r;
}

// ---- The screen ----

TFProCalcularPrestaciones::TFProCalcularPrestaciones(QWidget* parent)
    : ui::ChildWindow("FProCalcularPrestaciones", parent)
{
    setWindowTitle("Calcular de Prestaciones Laborales");
    // Default viewer for both printouts. It is a replaceable function, so btnImprimirClick can run
    // without opening a preview window.
    presentar = [this](report::Report& r) {
        r.setPreviewMaximized(true);
        MaximizarVistaPrevia(r);
        report::Preview::run(r, r.previewMaximized(), this);
    };
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editemp_codigo = f.edit("Empleado", "editemp_codigo",
                            {.lookup = true, .upper = true, .width = 90, .maxLength = 15});
    editempleado = mostrado(f.beside("editempleado", {.readOnly = true, .width = 280}));
    editIngreso = f.date("Fecha Ingreso", "editIngreso");
    f.label("Fecha Salida");
    editsalida = new ui::DateEdit(panel);
    editsalida->setObjectName("editsalida");
    f.add(editsalida);
    editSalario = f.edit("Salario", "editSalario", {.width = 110, .maxLength = 18, .right = true});
    EditAcum12Meses = mostrado(f.edit("Acumulado 12 Meses", "EditAcum12Meses",
                                      {.readOnly = true, .width = 110, .right = true}));
    f.label("Acumulado Año");
    EditAcumAnoActual =
        mostrado(f.beside("EditAcumAnoActual", {.readOnly = true, .width = 110, .right = true}));
    EditTiempoLab = mostrado(f.edit("Tiempo Empresa", "EditTiempoLab", {.readOnly = true, .width = 280}));
    editsalariopromedio = mostrado(f.edit("Salario Promedio", "editsalariopromedio",
                                          {.readOnly = true, .width = 110, .right = true}));
    f.label("Salario Diario Promedio");
    EditDiarioActual =
        mostrado(f.beside("EditDiarioActual", {.readOnly = true, .width = 110, .right = true}));

    // One row of the table describes one concept. A null dias means the concept has no days field,
    // and hint carries two texts separated by a bar.
    struct Def {
        Items item;
        const char* caption;
        const char* dias;
        const char* monto;
        const char* caja;
        const char* hint;
    };
    const Def defs[] = {
        {Preaviso, "Preaviso", "EditDiasPreaviso", "EditPreaviso", "ckPreaviso",
         "Incluir preaviso|Marque para pagar preaviso"},
        {Cesantia, "Cesantía", "EditDiasCesantia", "EditCesantia", "ckCesantia",
         "Incluir cesantia|Marque para pagar cesantia"},
        {Vacaciones, "Vacaciones", "EditDiasVacaciones", "EditVacaciones", "ckVacaciones",
         "Incluir vacaciones|Marque para pagar vacaciones"},
        {Regalia, "Regalía", nullptr, "EditRegalia", "ckRegalia",
         "Incluir regalia|Marque para pagar regalia"},
        {Bonificacion, "Bonificación", nullptr, "EditBonificacion", "ckBonificacion",
         "Incluir bonificacion|Marque para pagar bonificacion"},
        {Pendiente, "Pendiente", nullptr, "EditSalarioPendiente", "ckPendiente",
         "Incluir salario pendiente|Marque para pagar ingresos pendientes"},
    };
    for (const Def& d : defs) {
        Item& it = items_[d.item];
        if (d.dias) {
            it.dias = f.edit(d.caption, d.dias, {.width = 50, .maxLength = 5, .right = true});
            it.monto = mostrado(f.beside(d.monto, {.readOnly = true, .width = 110, .right = true}));
        } else {
            f.label(d.caption);
            // An empty spacer as wide as the missing days field keeps the amounts and tick boxes
            // of all concepts in line.
            auto* hueco = new QWidget(panel);
            hueco->setFixedWidth(50);
            f.add(hueco);
            it.monto = mostrado(f.beside(d.monto, {.readOnly = true, .width = 110, .right = true}));
        }
        it.caja = new QCheckBox(panel);
        it.caja->setObjectName(d.caja);
        // The part before the bar becomes the tooltip and the part after it the status bar text;
        // value() gives an empty string if a part is absent.
        const QStringList hint = QString::fromUtf8(d.hint).split('|');
        it.caja->setToolTip(hint.value(0));
        it.caja->setStatusTip(hint.value(1));
        it.caja->setChecked(true);
        f.add(it.caja);
        // The handlers outlive this loop, so they capture a copy of the item's index and not the
        // loop variable d.
        const Items i = d.item;
        // Ticking a box only shows or hides the stored amount and adds up again; nothing is
        // recalculated, so amounts adjusted through the days field survive.
        connect(it.caja, &QCheckBox::clicked, this, [this, i] {
            ui::guarded([this, i] {
                mostrarMonto(i);
                calculartotal();
            });
        });
        if (it.dias) ui::onExit(it.dias, [this, i] { montoDesdeDias(i); });
    }
    // These named members point at the same widgets held in items_. They are set after the loop
    // because the widgets do not exist before it.
    EditDiasPreaviso = items_[Preaviso].dias;
    EditPreaviso = items_[Preaviso].monto;
    EditDiasCesantia = items_[Cesantia].dias;
    EditCesantia = items_[Cesantia].monto;
    EditDiasVacaciones = items_[Vacaciones].dias;
    EditVacaciones = items_[Vacaciones].monto;
    EditRegalia = items_[Regalia].monto;
    EditBonificacion = items_[Bonificacion].monto;
    EditSalarioPendiente = items_[Pendiente].monto;
    ckPreaviso = items_[Preaviso].caja;
    ckCesantia = items_[Cesantia].caja;
    ckVacaciones = items_[Vacaciones].caja;
    ckRegalia = items_[Regalia].caja;
    ckBonificacion = items_[Bonificacion].caja;
    ckPendiente = items_[Pendiente].caja;
    EditTotal = mostrado(f.edit("Total", "EditTotal", {.readOnly = true, .width = 110, .right = true}));

    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 70, .maxLength = 4});
    editbanco = mostrado(f.beside("editbanco", {.readOnly = true, .width = 280}));
    editcta_numero = f.edit("Cuenta", "editcta_numero", {.lookup = true, .width = 140, .maxLength = 15});

    auto* botones = new QHBoxLayout;
    // Creates a button and connects it to a member function. The call goes through ui::guarded
    // because handlers such as btnCalcularClick report bad input by throwing Rechazo.
    auto boton = [&](QPushButton*& b, const QString& texto, const QString& nombre,
                     void (TFProCalcularPrestaciones::*accion)()) {
        b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        botones->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [this, accion] { ui::guarded([this, accion] { (this->*accion)(); }); });
    };
    boton(btnCalcular, "&Calcular", "btnCalcular", &TFProCalcularPrestaciones::btnCalcularClick);
    boton(btnLiquidar, "&Liquidar Empleado", "btnLiquidar",
          &TFProCalcularPrestaciones::btnLiquidarClick);
    boton(btnLimpiar, "Limpiar", "btnLimpiar", &TFProCalcularPrestaciones::LimpiarCampos);
    boton(btnImprimir, "Imprimir", "btnImprimir", &TFProCalcularPrestaciones::btnImprimirClick);
    botones->addStretch();

    ui::onExit(editemp_codigo, [this] { editemp_codigoExit(); });
    // In manual mode the salary must be typed next; with an employee it comes from the record, so
    // the focus goes straight to the exit date.
    ui::onExit(editIngreso, [this] {
        if (manual_) editSalario->setFocus();
        else editsalida->setFocus();
    });
    ui::onExit(editSalario, [this] {
        // The salary of a looked-up employee was already formatted by editemp_codigoExit and is
        // not open to typing, so there is nothing to do here.
        if (!manual_) return;
        const QString t = editSalario->text().trimmed();
        if (!t.isEmpty()) editSalario->setText(num::formatearMonto(ConvertirTextoANumero(t)));
        editsalida->setFocus();
    });
    ui::onExit(editsalida, [this] { editsalidaExit(); });
    ui::onExit(EditAcum12Meses, [this] { EditAcum12MesesExit(); });
    ui::onExit(EditAcumAnoActual, [this] { EditAcumAnoActualExit(); });
    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(panel);
    l->addStretch();
    l->addLayout(botones);
    // Entry date and salary start locked; editemp_codigoExit opens them when the employee code is
    // left blank.
    editable(editIngreso, false);
    editable(editSalario, false);
    resize(620, 640);
}

TFProCalcularPrestaciones::~TFProCalcularPrestaciones()
{
    // The exit handlers capture this, and Qt deletes the child widgets in the base class
    // destructor, after this class's own members are gone. Dropping the handlers first keeps a
    // field that loses focus during that teardown from calling into them.
    ui::dropExitHandlers(this);
}

// Returns a valid date or throws Rechazo after moving the focus to the field, so callers need no
// check of their own.
QDate TFProCalcularPrestaciones::fecha(ui::DateEdit* e) const
{
    const QDate d = e->date();
    if (!d.isValid()) {
        e->setFocus();
        throw Rechazo(kFechaInvalidaPrestaciones);
    }
    return d;
}

void TFProCalcularPrestaciones::editemp_codigoExit()
{
    const QString codigo = editemp_codigo->text().trimmed();
    // manual_ is decided here, by whether the code is blank, and it steers the focus order,
    // basesDeIngreso, the required fields and the way the average salary is obtained.
    manual_ = codigo.isEmpty();
    editable(editIngreso, manual_);
    editable(editSalario, manual_);
    if (manual_) {
        editIngreso->setFocus();
        return;
    }
    editSalario->setFocus();
    editempleado->clear();
    const db::Row e = LeerEmpleadoPrestaciones(Conexion(), codigo);
    // An unknown code sends the user back to the code field before the entry date and salary are
    // touched.
    if (e.isEmpty()) {
        ui::informar(kEmpleadoNoEncontrado);
        editemp_codigo->setFocus();
        return;
    }
    editempleado->setText(e.str("emp_nombres").trimmed() + " " + e.str("emp_apellidos").trimmed());
    editIngreso->setDate(e.date("emp_fecha_ingreso"));
    editSalario->setText(num::formatearMonto(e.dbl("emp_sueldo")));
}

// Sets the two earnings bases, for the last 12 months and for the year of exit, and shows them. It
// replaces figures the user typed into those fields, because leaving the exit date again runs it
// afresh.
void TFProCalcularPrestaciones::basesDeIngreso()
{
    // Read before anything else changes: an invalid exit date throws here and leaves the previous
    // bases and flags untouched.
    const QDate salida = fecha(editsalida);
    acumuladoPorConfirmar_ = false;
    acumuladoAnoPorConfirmar_ = false;
    QStringList avisos;
    if (manual_) {
        acum12Meses_ = 0;
        // Without a payroll history the year is assumed to be paid in full up to the exit month: a
        // salary of 20,000.00 and an exit in April give 80,000.00. The 12-month base is zero
        // because btnCalcularClick asks for the salary itself to be used as the average.
        acumAnoActual_ = ConvertirTextoANumero(editSalario->text()) * salida.month();
    } else {
        const QString emp = editemp_codigo->text().trimmed();
        const double salario = ConvertirTextoANumero(editSalario->text());
        const Acumulado12Meses a =
            LeerAcumulado12Meses(Conexion(), salida.year(), salida.month(), emp, salario);
        const Acumulado12Meses y = LeerAcumuladoAnoActual(
            Conexion(), salida.year(), salida.month(), emp, gs_cia_codigo, salario);
        acum12Meses_ = a.total;
        acumAnoActual_ = y.total;
        // A history shorter than the service (or than the year served) would spread a few
        // payrolls over a year: the figure is proposed from the salary, open to change, and
        // confirmed before the letter.
        const QDate ingreso = editIngreso->date();
        // Without a valid entry date the service counts as 0 months.
        const int meses = ingreso.isValid() ? MesesServicio(ingreso, salida) : 0;
        if (!emp.isEmpty() && HistorialCortoPrestaciones(a, meses)) {
            acum12Meses_ = PropuestaAcumulado12Meses(salario, a, meses);
            // The flag does two things: it opens the field for correction further down, and it
            // makes btnImprimirClick ask for confirmation before printing.
            acumuladoPorConfirmar_ = true;
            avisos << kHistorialCortoPrestaciones.arg(mesesTexto(a.meses)).arg(meses).arg(
                num::formatearMonto(acum12Meses_));
        }
        const double servidos = MesesServidosAno(ingreso, salida);
        // The year's base is tested apart from the 12-month one, so either, both or neither may be
        // proposed, each with its own warning and flag.
        if (!emp.isEmpty() && AnoCortoPrestaciones(y, servidos)) {
            acumAnoActual_ = PropuestaAcumuladoAno(salario, y, servidos);
            acumuladoAnoPorConfirmar_ = true;
            avisos << kAnoCortoPrestaciones.arg(mesesTexto(y.meses), mesesTexto(servidos),
                                                num::formatearMonto(acumAnoActual_));
        }
    }
    editable(EditAcum12Meses, acumuladoPorConfirmar_);
    editable(EditAcumAnoActual, acumuladoAnoPorConfirmar_);
    EditAcum12Meses->setText(num::formatearMonto(acum12Meses_));
    EditAcumAnoActual->setText(num::formatearMonto(acumAnoActual_));
    // The warnings wait until the fields are filled and unlocked, so the user reads them with the
    // proposed figures already on screen.
    for (const QString& aviso : avisos) ui::advertir(aviso);
}

void TFProCalcularPrestaciones::EditAcumAnoActualExit()
{
    // Editable only when the year's history is short: what the user types there is the base.
    if (EditAcumAnoActual->isReadOnly()) return;
    // Only the base changes here. The concepts and the total keep their old amounts until Calcular
    // is pressed again.
    acumAnoActual_ = ConvertirTextoANumero(EditAcumAnoActual->text());
    EditAcumAnoActual->setText(num::formatearMonto(acumAnoActual_));
}

void TFProCalcularPrestaciones::EditAcum12MesesExit()
{
    // Editable only when the history is short: what the user types there is the base.
    if (EditAcum12Meses->isReadOnly()) return;
    acum12Meses_ = ConvertirTextoANumero(EditAcum12Meses->text());
    EditAcum12Meses->setText(num::formatearMonto(acum12Meses_));
}

void TFProCalcularPrestaciones::editsalidaExit()
{
    // A blank date is let through so the user can leave the field; btnCalcularClick refuses it
    // later. A date that is filled in but invalid is rejected by basesDeIngreso.
    if (editsalida->text().trimmed().isEmpty()) return;
    basesDeIngreso();
    btnCalcular->setFocus();
}

void TFProCalcularPrestaciones::btnCalcularClick()
{
    // With an employee, the accumulated fields must be filled too, which shows that basesDeIngreso
    // has run. In manual mode they are not asked for, since they are worked out a few lines below.
    if (!manual_) {
        for (QLineEdit* e : {static_cast<QLineEdit*>(editIngreso),
                             static_cast<QLineEdit*>(editsalida), EditAcum12Meses,
                             EditAcumAnoActual, editSalario})
            if (e->text().trimmed().isEmpty()) throw Rechazo(kFaltanParametrosPrestaciones);
    } else {
        for (QLineEdit* e : {static_cast<QLineEdit*>(editIngreso),
                             static_cast<QLineEdit*>(editsalida), editSalario})
            if (e->text().trimmed().isEmpty()) throw Rechazo(kFaltanParametrosPrestaciones);
    }
    EntradaPrestaciones e;
    e.ingreso = fecha(editIngreso);
    e.salida = fecha(editsalida);
    e.salario = ConvertirTextoANumero(editSalario->text());
    // Manual figures follow the salary and exit date as they stand now.
    if (manual_) basesDeIngreso();
    e.acum12Meses = acum12Meses_;
    e.acumAnoActual = acumAnoActual_;
    // Read from the database at each calculation, so a changed constant applies without reopening
    // the screen.
    e.divisor = ConstantePrestaciones(Conexion());
    e.salarioComoPromedio = manual_;
    const ResultadoPrestaciones r = CalculaPrestaciones(e);

    EditTiempoLab->setText(r.cadena);
    editsalariopromedio->setText(num::formatearMonto(r.salarioPromedio));
    EditDiarioActual->setText(FormatearNumero(r.salarioDiarioPromedio, "###,##0.00"));
    // The days are proposals: the user may edit them, and montoDesdeDias then reprices that
    // concept. Pressing Calcular again overwrites such edits.
    EditDiasPreaviso->setText(QString::number(r.diasPreaviso));
    EditDiasCesantia->setText(QString::number(r.diasCesantia));
    EditDiasVacaciones->setText(QString::number(r.diasVacaciones));
    items_[Preaviso].valor = r.montoPreaviso;
    items_[Cesantia].valor = r.montoCesantia;
    items_[Vacaciones].valor = r.montoVacaciones;
    // These two are rounded before they are stored because calculartotal adds the stored values,
    // not the displayed text.
    items_[Regalia].valor = num::redondearMonto(r.montoRegalia);
    items_[Bonificacion].valor = num::redondearMonto(r.montoBonificacion);
    items_[Pendiente].valor = 0;
    for (int i = 0; i < NItems; ++i) mostrarMonto(static_cast<Items>(i));
    calculartotal();
}

// An unticked concept shows 0.00 but keeps its value in items_, so ticking it again brings the
// amount back. The printed sheet reads this text, and so gets zero for concepts left out.
void TFProCalcularPrestaciones::mostrarMonto(Items i)
{
    const Item& it = items_[i];
    it.monto->setText(it.caja->isChecked() ? num::formatearMonto(it.valor) : QStringLiteral("0.00"));
}

// Reprices one concept when its days field is left. The daily rate is the one displayed, so the
// result can be checked by hand: 14 days at 839.28 give 11,749.92. Call it only for concepts that
// have a days field, as it.dias is null for the others.
void TFProCalcularPrestaciones::montoDesdeDias(Items i)
{
    Item& it = items_[i];
    const double dias = ConvertirTextoANumero(it.dias->text());
    const double diario = ConvertirTextoANumero(EditDiarioActual->text());
    it.valor = num::redondearMonto(dias * diario);
    mostrarMonto(i);
    calculartotal();
}

// Has to run after each change to a value or a tick box, because settling and printing take the
// total from EditTotal and not from items_.
void TFProCalcularPrestaciones::calculartotal()
{
    double total = 0;
    for (const Item& it : items_)
        if (it.caja->isChecked()) total += it.valor;
    EditTotal->setText(num::formatearMonto(num::redondearMonto(total)));
}

void TFProCalcularPrestaciones::LimpiarCampos()
{
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
}

void TFProCalcularPrestaciones::editban_codigoExit()
{
    editbanco->clear();
    const QString ban = editban_codigo->text().trimmed();
    // The shared bank code follows this field even when it is blank, so no earlier bank stays
    // selected.
    gs_ban_codigo = ban;
    if (!ban.isEmpty()) editbanco->setText(BuscarBanco(ban));
}

void TFProCalcularPrestaciones::editcta_numeroExit()
{
    const QString ban = editban_codigo->text().trimmed();
    const QString cta = editcta_numero->text().trimmed();
    // An account is looked up by bank and number together, so nothing happens until both are
    // filled.
    if (!ban.isEmpty() && !cta.isEmpty()) BuscarCuentaBanco(ban, cta);
}

void TFProCalcularPrestaciones::btnLiquidarClick()
{
    LiquidacionPrestaciones l;
    l.emp_codigo = editemp_codigo->text().trimmed();
    l.beneficiario = editempleado->text().trimmed();
    l.ban_codigo = editban_codigo->text().trimmed();
    l.cta_numero = editcta_numero->text().trimmed();
    if (l.emp_codigo.isEmpty()) {
        ui::informar(kFaltaEmpleado);
        editemp_codigo->setFocus();
        return;
    }
    l.total = ConvertirTextoANumero(EditTotal->text());
    // Written as a negated comparison so that zero, negative and not-a-number totals are all
    // refused.
    if (!(l.total > 0)) {
        ui::informar(kTotalPrestacionesCero);
        btnLiquidar->setFocus();
        return;
    }
    QStringList preguntas = {"Desea Liquidar este Empleado ?",
                             "Esta seguro(a) de Liquidar este Empleado ?"};
    // Without a cheque request the user has two more questions to answer, four in all. A single
    // refusal cancels before anything is sent to the database.
    if (!l.conSolicitud())
        preguntas << "Desea Liquidar este Empleado sin generar una solicitud de cheque?"
                  << "Esta seguro(a) de Liquidar este Empleado sin generar una solicitud de cheque?";
    for (const QString& p : preguntas) {
        if (!ui::preguntar(p, false, kConfirmacionPrestaciones)) {
            ui::informar(ui::kProcesoCancelado);
            return;
        }
    }
    try {
        LiquidarEmpleadoPrestaciones(Conexion(), l);
    } catch (const Rechazo& e) {
        // A rejection may carry no text; then the user sees just the cancellation notice.
        if (!e.text().isEmpty()) ui::informar(e.text());
        ui::informar(ui::kProcesoCancelado);
        return;
    } catch (const db::Error& e) {
        // The database detail goes to the log, and the user gets only the general cancellation
        // message.
        qWarning("liquidacion de empleado: %s", qPrintable(e.text()));
        ui::mostrarError(ui::kProcesoCancelado);
        return;
    }
    ui::informar(kEmpleadoLiquidado);
}

void TFProCalcularPrestaciones::btnImprimirClick()
{
    const QString emp = editemp_codigo->text().trimmed();
    if (emp.isEmpty()) {
        ui::informar(kFaltaEmpleado);
        editemp_codigo->setFocus();
        return;
    }
    const double total = ConvertirTextoANumero(EditTotal->text());
    if (!(total > 0)) {
        ui::informar(kTotalPrestacionesCero);
        btnLiquidar->setFocus();
        return;
    }
    const QDate salida = fecha(editsalida);
    // Bases proposed from the salary must be accepted before a letter is issued. Refusing moves
    // the focus to the figure in doubt; accepting clears the flag, so printing again does not ask
    // until basesDeIngreso proposes a new figure.
    if (acumuladoPorConfirmar_) {
        if (!ui::preguntar(kConfirmarAcumuladoPrestaciones.arg(EditAcum12Meses->text()), false,
                           kConfirmacionPrestaciones)) {
            ui::informar(ui::kProcesoCancelado);
            EditAcum12Meses->setFocus();
            return;
        }
        acumuladoPorConfirmar_ = false;
    }
    if (acumuladoAnoPorConfirmar_) {
        if (!ui::preguntar(kConfirmarAcumuladoAnoPrestaciones.arg(EditAcumAnoActual->text()),
                           false, kConfirmacionPrestaciones)) {
            ui::informar(ui::kProcesoCancelado);
            EditAcumAnoActual->setFocus();
            return;
        }
        acumuladoAnoPorConfirmar_ = false;
    }
    const db::Row datos = DatosCartaPrestaciones(Conexion(), emp);
    if (datos.isEmpty()) {
        ui::informar(kSinRegistrosCarta);
        return;
    }
    const QString rnl = RnlPrestaciones(Conexion());
    HojaPrestaciones h;
    // The sheet is built from what the screen shows, including edited days and zeros for unticked
    // concepts, and not from a new calculation.
    h.tiempo = EditTiempoLab->text();
    h.diarioPromedio = ConvertirTextoANumero(EditDiarioActual->text());
    h.diasPreaviso = ConvertirTextoANumero(EditDiasPreaviso->text());
    h.diasCesantia = ConvertirTextoANumero(EditDiasCesantia->text());
    h.diasVacaciones = ConvertirTextoANumero(EditDiasVacaciones->text());
    h.preaviso = ConvertirTextoANumero(EditPreaviso->text());
    h.cesantia = ConvertirTextoANumero(EditCesantia->text());
    h.vacaciones = ConvertirTextoANumero(EditVacaciones->text());
    h.pendiente = ConvertirTextoANumero(EditSalarioPendiente->text());
    h.regalia = ConvertirTextoANumero(EditRegalia->text());
    h.bonificacion = ConvertirTextoANumero(EditBonificacion->text());
    // Both reports are built before either is shown, so a failure while building the sheet does
    // not leave the letter presented alone.
    std::unique_ptr<report::Report> carta = CrearCartaPrestaciones(datos, total, salida, rnl);
    std::unique_ptr<report::Report> hoja = CrearHojaPrestaciones(datos, h, rnl);
    try {
        // The letter comes first; if presenting it throws report::Error, the sheet is skipped and
        // the error is shown.
        presentar(*carta);
        presentar(*hoja);
    } catch (const report::Error& e) {
        ui::mostrarError(e.text());
    }
}
