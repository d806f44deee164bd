/*
 * Provides the common ground of the report windows: functions that lay out a listing from a
 * heading and a list of columns, and a base window that gathers criteria and prints. Heading
 * titles, detail fields and totals all derive their horizontal position from the same column list,
 * which keeps them aligned. A derived window adds criteria and option groups through the helpers
 * here, and each option group or check box is recorded with its initial state. Printing calls the
 * derived generarReporte, stores the result and passes it to presentar; clearing puts the recorded
 * states back. The criterion helpers wire each code field to a look-up that runs when the field is
 * left, so descriptions follow the codes without work in the derived window.
 */
#include "core/reports/ureportecriterios.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

namespace {

// Height of one text row in the heading, and of a total. Detail fields use 4.5 instead, so
// changing this does not change the row pitch of the listing.
constexpr double kAltoLinea = 5;

// A column counts as numeric only because it carries a format; the data is not looked at. That
// choice right-aligns both title and value and stops the title from spreading over the columns
// that follow.
bool esNumero(const ColumnaReporte& c)
{
    return !c.formato.isEmpty();
}

}  // namespace

// Paper and margins are set before the heading is built, because ArmarEncabezado reads the body
// width to centre its texts and draw its rules.
std::unique_ptr<report::Report> ListadoCarta(const QString& nombre, const EncabezadoReporte& e)
{
    auto r = std::make_unique<report::Report>(nombre);
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    return r;
}

std::unique_ptr<report::Report> ReporteListado(const QString& nombre, const EncabezadoReporte& e,
                                               const report::Data& datos)
{
    auto r = ListadoCarta(nombre, e);
    ArmarColumnas(r->detail(), e.columnas);
    r->setData(datos);
    return r;
}

// Stacks the heading downwards with y as the running position, and sets the band height from where
// it ends. Without the time row, with two extra lines and one-line column titles, y goes 0, 7, 12,
// 18.5, 28.5 and 34.5, giving a height of 35.5. The time row pushes everything after it down by 5.
void ArmarEncabezado(report::Report& r, const EncabezadoReporte& e)
{
    const double ancho = r.page().bodyWidth();
    report::Band& b = r.pageHeader();
    double y = 0;
    b.label(e.compania, "lblCompania")
        .at(0, y)
        .size(ancho, 6)
        .alignCenter()
        .setFont(report::Font{.size = 12, .bold = true});
    y += 7;
    b.label("Fecha:", "lblFecha").at(0, y).size(12, kAltoLinea);
    b.system(report::SystemValue::PrintDate, "sysFecha").at(13, y).size(25, kAltoLinea);
    b.label("Pagina:", "lblPagina").at(ancho - 30, y).size(14, kAltoLinea);
    b.system(report::SystemValue::PageNumber, "sysPagina")
        .at(ancho - 15, y)
        .size(15, kAltoLinea)
        .alignRight();
    if (e.hora) {
        y += kAltoLinea;
        b.label("Hora:", "lblHora").at(0, y).size(12, kAltoLinea);
        b.system(report::SystemValue::PrintTime, "sysHora").at(13, y).size(25, kAltoLinea);
    }
    y += kAltoLinea;
    b.label(e.titulo, "lblTitulo")
        .at(0, y)
        .size(ancho, 6)
        .alignCenter()
        .setFont(report::Font{.size = 11, .bold = true, .underline = e.destacado});
    y += 6.5;
    int n = 0;
    for (const QString& l : e.lineas) {
        b.label(l, "lblLinea" + QString::number(++n)).at(0, y).size(ancho, kAltoLinea).alignCenter();
        y += kAltoLinea;
    }
    // A heading without columns ends after its lines, with no rules, so a report with its own
    // layout can still use it.
    if (!e.columnas.isEmpty()) {
        b.line(0, y, ancho, y, "linTitulos1");
        double x = 0;
        int i = 0;
        qsizetype renglones = 1;
        for (qsizetype j = 0; j < e.columnas.size(); ++j) {
            const ColumnaReporte& c = e.columnas.at(j);
            // A title may take two lines ("COSTO" over "ACTUAL"). A text column's title also
            // takes the room of the untitled columns after it (a code and its description under
            // one title), so that it is not cut at its own column's width.
            const QStringList partes = c.titulo.split('\n');
            renglones = std::max(renglones, partes.size());
            // For a text column 20 wide followed by an untitled one 60 wide, the title gets 20 +
            // 60 + 1 = 81, the 1 being the gap between them. A numeric title keeps its own width,
            // since it is right-aligned and must end above its figures.
            double anchoTitulo = c.ancho;
            if (!esNumero(c))
                for (qsizetype s = j + 1; s < e.columnas.size() && e.columnas.at(s).titulo.isEmpty(); ++s)
                    anchoTitulo += e.columnas.at(s).ancho + 1;
            const QString nombre = "lblColumna" + QString::number(++i);
            // Each part of a split title is a separate label one row lower. The third column gives
            // "lblColumna3" and, for its second row, "lblColumna3_2".
            for (qsizetype k = 0; k < partes.size(); ++k) {
                report::Element& t =
                    b.label(partes[k], k == 0 ? nombre : nombre + "_" + QString::number(k + 1));
                t.at(x, y + 0.5 + k * kAltoLinea).size(anchoTitulo, kAltoLinea).bold();
                if (esNumero(c)) t.alignRight();
            }
            x += c.ancho + 1;
        }
        // renglones holds the tallest title, so the lower rule clears every column; shorter titles
        // stay at the top of the space.
        y += renglones * kAltoLinea + 1;
        b.line(0, y, ancho, y, "linTitulos2");
    }
    b.setHeight(y + 1);
}

// Places the fields with the same step as the heading, width plus 1. A column without a field
// prints nothing but still takes its room, so the columns after it stay under their titles.
void ArmarColumnas(report::Band& b, const QList<ColumnaReporte>& columnas)
{
    double x = 0;
    for (const ColumnaReporte& c : columnas) {
        if (!c.campo.isEmpty()) {
            report::Element& f = b.field(c.campo, "dbt" + c.campo).at(x, 0).size(c.ancho, 4.5);
            f.setFont(report::Font{.size = 9});
            if (esNumero(c)) f.setFormat(c.formato).alignRight();
        }
        x += c.ancho + 1;
    }
    // The height is only ever raised, so a band the caller has made taller keeps its size.
    if (b.height() < 4.5) b.setHeight(4.5);
}

// Runs the criteria's query and turns an empty result into an error carrying the caller's text, so
// callers can rely on at least one row.
report::Data DatosReporte(CriteriosReporte& q, const QString& sinFilas)
{
    report::Data d = report::Data::fromSelect(q.consulta());
    if (d.isEmpty()) throw db::Error(sinFilas);
    return d;
}

// Left edge of a field's column, by the same step as ArmarColumnas: with widths 20, 60 and 25 the
// third starts at 20 + 1 + 60 + 1 = 82. A field that is not in the list gets the position just
// after the last column.
double PosicionColumna(const QList<ColumnaReporte>& columnas, const QString& campo)
{
    double x = 0;
    for (const ColumnaReporte& c : columnas) {
        if (c.campo == campo) return x;
        x += c.ancho + 1;
    }
    return x;
}

// The fallback of 25 goes with the fallback of PosicionColumna, so a total over a field without a
// column still gets a place and a width.
double AnchoColumna(const QList<ColumnaReporte>& columnas, const QString& campo)
{
    for (const ColumnaReporte& c : columnas)
        if (c.campo == campo) return c.ancho;
    return 25;
}

// Adds a sum lined up under its column. The group name goes into the element's name as well as the
// reset, so the same field can be totalled in a group and in the whole report under different
// names: "calc" plus the field, then the group or "Total".
report::Element& TotalColumna(report::Band& b, const QList<ColumnaReporte>& columnas,
                              const QString& campo, const QString& formato, const QString& grupo)
{
    const QString nombre = "calc" + campo + (grupo.isEmpty() ? QString("Total") : grupo);
    report::Element& e = b.calc(report::CalcKind::Sum, campo, nombre);
    e.at(PosicionColumna(columnas, campo), 0.5)
        .size(AnchoColumna(columnas, campo), kAltoLinea)
        .setFormat(formato)
        .alignRight()
        .bold();
    if (!grupo.isEmpty()) e.setReset(report::ResetOn::Group, grupo);
    if (b.height() < kAltoLinea + 1) b.setHeight(kAltoLinea + 1);
    return e;
}

// Builds the frame that derived windows fill: the criteria panel, the row of option groups and the
// row of buttons, from top to bottom. The default presentar opens the preview; it is a replaceable
// member, and btnImprimirClick skips it when empty.
TFRepCriterios::TFRepCriterios(const QString& formName, const QString& caption, QWidget* parent)
    : ui::ChildWindow(formName, parent)
{
    setWindowTitle(caption);
    presentar = [this](report::Report& r) {
        MaximizarVistaPrevia(r);
        report::Preview::run(r, r.previewMaximized(), this);
    };

    auto* l = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName("pnlCriterios");
    campos_ = std::make_unique<ui::Fields>(panel);
    l->addWidget(panel);

    filaOpciones_ = new QHBoxLayout;
    l->addLayout(filaOpciones_);

    auto* botones = filaBotones_ = new QHBoxLayout;
    btnImprimir = new QPushButton("Imprimir", this);
    btnImprimir->setObjectName("btnImprimir");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    botones->addStretch(1);
    botones->addWidget(btnImprimir);
    botones->addWidget(btnLimpiar);
    l->addLayout(botones);
    l->addStretch(1);
    connect(btnImprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnLimpiarClick(); }); });
}

TFRepCriterios::~TFRepCriterios()
{
    // Called while the members of this class still exist. The child widgets are destroyed later,
    // by the base class, and a handler running then through the captured this would reach members
    // already gone.
    disconnectHandlers();
}

// Creates a group of radio buttons whose ids are the positions in items, which is what opcion
// returns. With columnas above 0 the buttons wrap: with 2 columns, item 3 goes to row 1, column 1;
// otherwise they share one row. An inicial outside the list leaves nothing checked. The name is
// the key for opcion and setOpcion, so a second group with the same name would replace the first
// there.
QGroupBox* TFRepCriterios::opciones(const QString& nombre, const QString& titulo,
                                    const QStringList& items, int inicial, int columnas)
{
    auto* caja = new QGroupBox(titulo, this);
    caja->setObjectName(nombre);
    auto* lo = new QGridLayout(caja);
    auto* grupo = new QButtonGroup(caja);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], caja);
        QString limpio = items[i];
        limpio.remove(' ');
        b->setObjectName("rb" + limpio);
        grupo->addButton(b, i);
        if (columnas > 0) lo->addWidget(b, i / columnas, i % columnas);
        else lo->addWidget(b, 0, i);
        if (i == inicial) b->setChecked(true);
    }
    filaOpciones_->addWidget(caja);
    grupos_.insert(nombre, Grupo{grupo, inicial});
    return caja;
}

// The row starts as stretch, "Imprimir", "Limpiar", so the first extra button goes in at 3 - 2 = 1
// and the next at 4 - 2 = 2. Extra buttons therefore appear in the order they are added.
QPushButton* TFRepCriterios::boton(const QString& texto, const QString& nombre)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    // Before "Imprimir" and "Limpiar", which stay the last two.
    filaBotones_->insertWidget(filaBotones_->count() - 2, b);
    return b;
}

// Returns -1 both for an unknown group and for a group with nothing checked, so callers cannot
// tell the two apart.
int TFRepCriterios::opcion(const QString& nombre) const
{
    const auto it = grupos_.find(nombre);
    return it == grupos_.end() ? -1 : it->botones->checkedId();
}

// An unknown group is ignored. An item without a button, such as -1, unchecks the current choice,
// which lets btnLimpiarClick restore a group that started with nothing chosen.
void TFRepCriterios::setOpcion(const QString& nombre, int item)
{
    const auto it = grupos_.find(nombre);
    if (it == grupos_.end()) return;
    if (QAbstractButton* b = it->botones->button(item)) {
        b->setChecked(true);
    } else if (QAbstractButton* marcado = it->botones->checkedButton()) {
        // No such item: nothing chosen. An exclusive group keeps one checked unless told.
        it->botones->setExclusive(false);
        marcado->setChecked(false);
        it->botones->setExclusive(true);
    }
}

void TFRepCriterios::btnImprimirClick()
{
    // An exception here leaves the previous report in reporte_, and a null result means there is
    // nothing to present. The new report is stored in the member before it is presented, so it
    // outlives this call and stays until the next one replaces it.
    std::unique_ptr<report::Report> r = generarReporte();
    if (!r) return;
    reporte_ = std::move(r);
    if (presentar) presentar(*reporte_);
}

void TFRepCriterios::btnLimpiarClick()
{
    // The order matters: the general clearing comes first, then the recorded options and check
    // boxes go back to their initial states, and valoresIniciales runs last so that the values it
    // sets are not overwritten.
    LimpiarControles(this);
    for (auto it = grupos_.cbegin(); it != grupos_.cend(); ++it) setOpcion(it.key(), it->inicial);
    for (const auto& [caja, marcada] : std::as_const(casillas_)) caja->setChecked(marcada);
    valoresIniciales();
}

QCheckBox* TFRepCriterios::casilla(const QString& titulo, const QString& objeto, bool marcada)
{
    QCheckBox* caja = campos().check(titulo, objeto);
    caja->setChecked(marcada);
    // The box is recorded with its starting state, which btnLimpiarClick restores; a box created
    // without casilla or casillaAlLado is not restored by that loop.
    casillas_.append({caja, marcada});
    return caja;
}

QCheckBox* TFRepCriterios::casillaAlLado(const QString& titulo, const QString& objeto,
                                         bool marcada)
{
    auto* caja = new QCheckBox(titulo, campos().owner());
    caja->setObjectName(objeto);
    campos().add(caja);
    caja->setChecked(marcada);
    casillas_.append({caja, marcada});
    return caja;
}

// The three fields are kept both in the caller's pointers and in members, because
// editmon_codigoExit and monedaCriterio work on the members. A window can thus have one currency
// criterion: a second call would point the members at the new fields.
QLineEdit* TFRepCriterios::criterioMoneda(QLineEdit*& descripcion,
                                          const QString& objetoDescripcion, QLineEdit*& simbolo,
                                          const QString& objetoSimbolo)
{
    moneda_ = codigoCriterio("Moneda", "editmon_codigo");
    descripcion = monedaDescripcion_ =
        campos().beside(objetoDescripcion, {.readOnly = true, .width = 200});
    simbolo = monedaSimbolo_ = campos().beside(objetoSimbolo, {.readOnly = true, .width = 50});
    ui::onExit(moneda_, [this] { editmon_codigoExit(); });
    return moneda_;
}

// Empty both when the field is blank and when the window has no currency criterion, so it can be
// called in either case.
QString TFRepCriterios::monedaCriterio() const
{
    return moneda_ ? moneda_->text().trimmed() : QString();
}

void TFRepCriterios::editmon_codigoExit()
{
    if (!moneda_) return;
    // Cleared before the look-up, so a blank or unknown code never keeps the description and
    // symbol of the previous currency.
    monedaDescripcion_->clear();
    monedaSimbolo_->clear();
    const QString c = monedaCriterio();
    if (c.isEmpty()) return;
    db::Query q(fdatamodulo->principal());
    q.sql("select mon_descripcion, mon_simbolo from monedas where mon_codigo = :mon")
        .bind("mon", c)
        .open();
    if (q.isEmpty()) {
        ui::mostrarError(QStringLiteral("Esta moneda no existe.!"));
        moneda_->setFocus();
        return;
    }
    monedaDescripcion_->setText(q.str("mon_descripcion"));
    monedaSimbolo_->setText(q.str("mon_simbolo"));
}

// Each activation of the window resets its criteria through the same path as the clear button, so
// whatever was typed before is lost.
void TFRepCriterios::limpiarAlActivar()
{
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { btnLimpiarClick(); }); });
}

// Fills only the company, the title and its underlining; extra lines, columns and the time row are
// left for the caller to add.
EncabezadoReporte TFRepCriterios::encabezado(const QString& titulo) const
{
    EncabezadoReporte e;
    e.compania = ObtenerTituloReporte(gs_loc_codigo);
    e.destacado = gb_loc_indicador_rep;
    e.titulo = titulo;
    return e;
}

// Reads the typed text through FechaDeTexto and raises no error of its own here. The overload that
// takes a name rejects an invalid date with a message instead.
QDate TFRepCriterios::fechaCriterio(const ui::DateEdit* e)
{
    return e->isBlank() ? QDate() : FechaDeTexto(e->text().trimmed());
}

// A blank field gives a null date, meaning no limit, while a filled but invalid one throws; a null
// result therefore always means blank.
QDate TFRepCriterios::fechaCriterio(const ui::DateEdit* e, const QString& nombre)
{
    if (e->isBlank()) return {};
    const QDate d = e->date();
    if (!d.isValid()) throw db::Error("La fecha de \"" + nombre + "\" no es válida.");
    return d;
}

// Only a blank field reaches the refusal below with the caller's message and the focus moved back.
// An invalid date has already thrown inside fechaCriterio, with the message that names the field.
QDate TFRepCriterios::fechaRequerida(ui::DateEdit* e, const QString& nombre, const QString& mensaje)
{
    const QDate d = fechaCriterio(e, nombre);
    if (!d.isValid()) {
        e->setFocus();
        throw Rechazo(mensaje);
    }
    return d;
}

// A blank limit leaves out its half of the text, and two blank limits give an empty line. With
// only the upper limit the text starts with the two spaces that otherwise separate the halves.
QString TFRepCriterios::lineaPeriodo(const ui::DateEdit* desde, const ui::DateEdit* hasta,
                                     const QString& separador)
{
    QString t;
    if (!desde->isBlank()) t = "Desde el" + separador + desde->text().trimmed();
    if (!hasta->isBlank()) t += "  Hasta el" + separador + hasta->text().trimmed();
    return t;
}

QLineEdit* TFRepCriterios::codigoCriterio(const QString& titulo, const QString& objeto, int ancho)
{
    return campos().edit(titulo, objeto, {.lookup = true, .upper = true, .width = ancho});
}

// The handler captures the widget pointers by value, not nombre, which is a reference to the
// caller's variable. A blank code clears the name without calling buscar, so buscar receives only
// trimmed, non-empty codes.
QLineEdit* TFRepCriterios::codigoCriterio(const QString& titulo, const QString& objeto,
                                          QLineEdit*& nombre, const QString& objetoNombre,
                                          std::function<QString(const QString&)> buscar, int ancho,
                                          int anchoNombre)
{
    QLineEdit* e = codigoCriterio(titulo, objeto, ancho);
    QLineEdit* n = campos().beside(objetoNombre, {.readOnly = true, .width = anchoNombre});
    nombre = n;
    ui::onExit(e, [e, n, buscar = std::move(buscar)] {
        const QString c = e->text().trimmed();
        n->setText(c.isEmpty() ? QString() : buscar(c));
    });
    return e;
}

QLineEdit* TFRepCriterios::criterioLocalidad(QLineEdit*& nombre)
{
    QLineEdit* e = codigoCriterio("Localidad", "editloc_codigo");
    QLineEdit* n = campos().beside("editlocalidad", {.readOnly = true, .width = 260});
    nombre = n;
    ui::onExit(e, [e, n] {
        // Access is checked before the name is looked up; a refused code sends the focus back and
        // ends the handler there. A blank code skips the check and clears the name.
        const QString c = e->text().trimmed();
        if (!c.isEmpty() && !ValidarAccesoLocalidad(c)) {
            e->setFocus();
            return;
        }
        n->setText(c.isEmpty() ? QString() : BuscarLocalidad(c, true));
    });
    return e;
}

// Fills in the name directly, since the look-up attached to the code field runs on leaving it and
// not when its text is set from code.
void TFRepCriterios::localidadDeTrabajo(QLineEdit* codigo, QLineEdit* nombre)
{
    codigo->setText(gs_loc_codigo);
    nombre->setText(gs_loc_codigo.trimmed().isEmpty() ? QString() : BuscarLocalidad(gs_loc_codigo, false));
}

QLineEdit* TFRepCriterios::criterioClienteNombre(QLineEdit*& nombre)
{
    QLineEdit* e = codigoCriterio("Cliente", "editclt_codigo");
    QLineEdit* n = campos().beside("editcliente", {.upper = true, .width = 260});
    nombre = n;
    // A blank code leaves a typed name alone; clearing a code clears the name it brought.
    ui::onExit(e, [e, n, previo = QString()]() mutable {
        // previo remembers the code from the last exit. After leaving with "12" and then with a
        // blank code, the name is cleared and previo becomes empty; a name typed next survives
        // further exits with a blank code.
        const QString c = e->text().trimmed();
        if (!c.isEmpty())
            n->setText(BuscarCliente(c));
        else if (!previo.isEmpty())
            n->clear();
        previo = c;
    });
    return e;
}

// Two exit handlers end up on the province field: the one from codigoCriterio that shows its name,
// and the one added here that publishes the code in gs_pro_codigo, a global shared beyond this
// window.
void TFRepCriterios::criterioProvinciaSector(const QString& tituloProvincia, QLineEdit*& provincia,
                                             QLineEdit*& nombreProvincia, QLineEdit*& sector,
                                             QLineEdit*& nombreSector, bool sectorConProvincia)
{
    QLineEdit* pro = codigoCriterio(tituloProvincia, "editpro_codigo", nombreProvincia, "editprovincia",
                                    [](const QString& c) { return BuscarProvincia(gs_cia_codigo, c); });
    // The sector look-up dialog lists the sectors of the province typed here.
    ui::onExit(pro, [pro] { gs_pro_codigo = pro->text(); });
    QLineEdit* sec = campos().edit("Sector", "editsec_codigo", {.lookup = true, .upper = true, .width = 60});
    QLineEdit* nombre = campos().beside("editsector", {.readOnly = true, .width = 260});
    ui::onExit(sec, [pro, sec, nombre, sectorConProvincia] {
        const QString s = sec->text().trimmed(), p = pro->text().trimmed();
        // With sectorConProvincia a sector is looked up only once a province is typed; without it
        // the look-up also runs with an empty province. In the cases where no look-up runs, the
        // name is cleared.
        const bool buscar = !s.isEmpty() && (!sectorConProvincia || !p.isEmpty());
        nombre->setText(buscar ? BuscarSector(gs_cia_codigo, p, s) : QString());
    });
    provincia = pro;
    sector = sec;
    nombreSector = nombre;
}

// The object names are built from the column names passed in: "trs_numero" gives "edittrs_numerod"
// for the lower limit and "edittrs_numeroh" for the upper one. The limits are not compared with
// each other here.
void TFRepCriterios::criteriosDocumento(const QString& numero, const QString& fecha,
                                        QLineEdit*& tipo, QLineEdit*& nombreTipo,
                                        QLineEdit*& numeroDesde, QLineEdit*& numeroHasta,
                                        ui::DateEdit*& fechaDesde, ui::DateEdit*& fechaHasta,
                                        const QString& objetoNombreTipo)
{
    tipo = codigoCriterio("Tipo Documento", "edittdo_codigo", nombreTipo, objetoNombreTipo,
                          [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    numeroDesde = campos().edit("Desde Número", "edit" + numero + "d", {.width = 100});
    numeroHasta = campos().edit("Hasta Número", "edit" + numero + "h", {.width = 100});
    fechaDesde = campos().date("Desde Fecha", "edit" + fecha + "d");
    fechaHasta = campos().date("Hasta Fecha", "edit" + fecha + "h");
}

QStringList LineasLocalidad(bool completa)
{
    // BuscarLocalidad fills this row through the pointer. When it stays empty, only the name line
    // is returned even if completa is set, so callers must not count on three lines.
    db::Row fila;
    const QString nombre = BuscarLocalidad(gs_loc_codigo, false, &fila);
    QStringList l{nombre};
    if (completa && !fila.isEmpty()) {
        l << fila.str("loc_direccion").trimmed();
        l << "Telefono: " + fila.str("loc_telefono").trimmed() + "   Fax: " +
                 fila.str("loc_fax").trimmed();
    }
    return l;
}
