/*
 * Produces the income statement and the balance sheet of a fiscal period, printed or as a text
 * file, from one shared criteria window. TFormaEstadoFinanciero does the work, and its subclasses
 * only fix the statement and the kind of output. generarReporte checks the period, reads the
 * balances for the chosen scope, builds estado_ from them and then either lays out a report or
 * writes the file. Both outputs read estado_ and the two check boxes, so estado_ has to be built
 * before either runs. The two free functions turn a typed year and period into a fiscal period,
 * one to fill the date boxes and the other to insist on a valid one.
 */
#include "ledger/reports/urepestadosfinancieros.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "ledger/generacion.h"
#include "ledger/indicadores.h"
#include "platform/db/error.h"
#include "platform/office/fixedtext.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/report/format.h"

namespace {

constexpr double kAltoFila = 4.5;
// With all three amount columns the width comes to 98 + 3 * 33 = 197; with the month alone it is
// 98 + 33 = 131.
constexpr double kAnchoTexto = 98;
constexpr double kAnchoMonto = 33;

// The working company's profit account, blank when the parameters have none.
QString cuentaUtilidad()
{
    const db::Row p = AbrirParametrosModulo("CNT");
    return p.isEmpty() ? QString() : p.str("cat_utilidad").trimmed();
}

}  // namespace

// Runs while the user is still filling in the window, so a missing year or period is no error: it
// returns and leaves both date boxes as they were. The same happens when the company has no such
// period.
void LlenarFechasPeriodo(QLineEdit* ano, QLineEdit* periodo, QLineEdit* inicio, QLineEdit* fin)
{
    const QString a = ano->text().trimmed();
    const QString p = periodo->text().trimmed();
    if (a.isEmpty() || p.isEmpty()) return;
    ValidarPeriodoFiscal(Conexion(), a, p);
    const auto encontrado = PeriodoCompania(Conexion(), a.toInt(), p.toInt());
    if (!encontrado) return;
    inicio->setText(encontrado->inicio.toString("dd/MM/yyyy"));
    fin->setText(encontrado->fin.toString("dd/MM/yyyy"));
}

// The strict counterpart of LlenarFechasPeriodo: a blank box gets the focus and throws, and so
// does a period that is not found, though without moving the focus. The caller therefore always
// gets a real period, returned by value.
PeriodoContable PeriodoRequerido(QLineEdit* ano, QLineEdit* periodo)
{
    if (ano->text().trimmed().isEmpty()) {
        ano->setFocus();
        throw db::Error(kDebeAno);
    }
    if (periodo->text().trimmed().isEmpty()) {
        periodo->setFocus();
        throw db::Error(kDebePeriodo);
    }
    ValidarPeriodoFiscal(Conexion(), ano->text(), periodo->text());
    const auto p = PeriodoCompania(Conexion(), ano->text().trimmed().toInt(),
                                   periodo->text().trimmed().toInt());
    if (!p) throw db::Error(kPeriodoNoEncontrado);
    return *p;
}

// Which boxes exist depends on the arguments: division and location group only for the printed
// statements, currency and rate only for the income statement. Code that touches them has to test
// texto_ or the pointer first, as generarReporte and FormActivate do.
TFormaEstadoFinanciero::TFormaEstadoFinanciero(const QString& formName, const QString& caption,
                                               TipoEstado tipo, bool texto, QWidget* parent)
    : TFRepCriterios(formName, caption, parent), tipo_(tipo), texto_(texto)
{
    editpfi_ano = campos().edit("Año", "editpfi_ano", {.width = 60, .maxLength = 4});
    editdpf_codigo = campos().edit("Periodo", "editdpf_codigo", {.width = 40, .maxLength = 2});
    editfechainicio =
        campos().edit("Fecha Inicio", "editfechainicio", {.readOnly = true, .width = 90});
    editfechafin = campos().edit("Fecha Fin", "editfechafin", {.readOnly = true, .width = 90});
    cbAnterior = casilla("", "cbAnterior", true);
    cbAnterior->setText("Acumulado Periodo Anterior");
    cbAcumulados = casilla("", "cbAcumulados", true);
    cbAcumulados->setText("Incluir Acumulados");
    editcat_nivel = campos().edit("Nivel Maximo", "editcat_nivel", {.width = 40, .maxLength = 2});
    editloc_codigo = codigoCriterio(texto ? "División" : "Localidad", "editloc_codigo",
                                    editLocalidad, "editLocalidad", [](const QString& c) {
                                        return BuscarLocalidad(c, true);
                                    });
    if (!texto) {
        editdiv_codigo = codigoCriterio("División", "editdiv_codigo", editdivision,
                                        "editdivision",
                                        [](const QString& c) { return BuscarDivision(c); });
        editglo_codigo = codigoCriterio("Grupo Localidad", "editglo_codigo", editgrupolocalidad,
                                        "editgrupolocalidad",
                                        [](const QString& c) { return BuscarGrupoLocalidad(c); });
    }
    if (tipo == TipoEstado::Resultados) {
        // Shown only: the statement's amounts stay in the company's currency.
        editmon_codigo = codigoCriterio("Moneda", "editmon_codigo", editmoneda, "editmoneda",
                                        [](const QString& c) { return BuscarMoneda(c); });
        editmon_tasa = campos().edit("Tasa", "editmon_tasa", {.readOnly = true, .width = 80});
        ui::onExit(editmon_codigo, [this] { editmon_codigoTasaExit(); });
    }
    // Either box may be the last one filled in, so leaving either tries to fill the dates.
    ui::onExit(editpfi_ano, [this] { editdpf_codigoExit(); });
    ui::onExit(editdpf_codigo, [this] { editdpf_codigoExit(); });
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });

    // Kept in a member so the way of asking for a path can be replaced. A cancelled dialog gives
    // an empty string, which escribirArchivo takes as a request to write nothing.
    elegirArchivo = [this](const QString& propuesto) {
        return QFileDialog::getSaveFileName(this, windowTitle(), propuesto,
                                            "Archivos de texto (*.txt)");
    };

    // Without a profit account the closing line of both statements has nothing to name, so the
    // window opens with a notice and printing disabled. The check is made once, at construction;
    // setting the account later takes effect when the window is opened again.
    if (cuentaUtilidad().isEmpty()) {
        ui::informar(SinCuentaUtilidadEstado());
        btnImprimir->setEnabled(false);
    }
    resize(560, 420);
}

// Runs at each activation, not just the first, so it fills only boxes that are blank and leaves
// the user's choice alone.
void TFormaEstadoFinanciero::FormActivate()
{
    // The text statements start on the working location; the company's needs it cleared.
    if (texto_ && editloc_codigo->text().trimmed().isEmpty()) {
        editloc_codigo->setText(gs_loc_codigo);
        editLocalidad->setText(
            gs_loc_codigo.trimmed().isEmpty() ? QString() : BuscarLocalidad(gs_loc_codigo, true));
    }
    // The currency box is absent in the balance sheet, so the pointer is tested before its text.
    if (editmon_codigo && editmon_codigo->text().trimmed().isEmpty() &&
        !gs_mon_codigo.trimmed().isEmpty()) {
        editmon_codigo->setText(gs_mon_codigo);
        editmoneda->setText(BuscarMoneda(gs_mon_codigo));
        // Setting the text from code does not count as leaving the box, so the rate is looked up
        // by a direct call.
        editmon_codigoTasaExit();
    }
}

void TFormaEstadoFinanciero::editdpf_codigoExit()
{
    LlenarFechasPeriodo(editpfi_ano, editdpf_codigo, editfechainicio, editfechafin);
}

// Shows the rate between the chosen currency and the company's for the period's end date, taken as
// text from its box. A blank currency clears the rate, so no old figure stays beside an empty
// code.
void TFormaEstadoFinanciero::editmon_codigoTasaExit()
{
    const QString moneda = editmon_codigo->text().trimmed();
    if (moneda.isEmpty()) {
        editmon_tasa->clear();
        return;
    }
    const double tasa = ObtenerTasaConversion(moneda, gs_mon_codigo, editfechafin->text());
    editmon_tasa->setText(num::formatearTasa(tasa));
}

// Checks come first, then reading, building and output; each failure leaves by throwing db::Error.
// The text statements return a null pointer, as their result is the file.
std::unique_ptr<report::Report> TFormaEstadoFinanciero::generarReporte()
{
    // PeriodoRequerido makes these two checks as well; here they come before the level is read, so
    // a blank year or period is reported ahead of anything wrong with the level.
    if (editpfi_ano->text().trimmed().isEmpty()) {
        editpfi_ano->setFocus();
        throw db::Error(kDebeAno);
    }
    if (editdpf_codigo->text().trimmed().isEmpty()) {
        editdpf_codigo->setFocus();
        throw db::Error(kDebePeriodo);
    }
    const int nivel = NivelMaximoEstado(editcat_nivel->text());
    // Filled in after the level was worked out, so NivelMaximoEstado has already seen the blank
    // text; this only shows a value to the user.
    if (editcat_nivel->text().trimmed().isEmpty()) editcat_nivel->setText("10");
    const PeriodoContable p = PeriodoRequerido(editpfi_ano, editdpf_codigo);
    const PeriodoContable* periodo = &p;

    // The text windows have no division or group boxes, so their scope comes from the location
    // alone and the other boxes are not touched.
    const AlcanceBalances alcance =
        texto_ ? AlcanceTablas(editloc_codigo->text())
               : ElegirAlcance(editloc_codigo->text(), editLocalidad->text(),
                               editdiv_codigo->text(), editdivision->text(),
                               editglo_codigo->text(), editgrupolocalidad->text());
    QList<FilaBalanceEstado> fuente;
    try {
        fuente = LeerBalances(Conexion(), alcance, periodo->pfi_ano, periodo->dpf_codigo);
    } catch (const db::Error&) {
        // Whatever database error stops the reading, the user gets this one message in its place.
        throw db::Error(kReporteCancelado);
    }
    // Any row at all is enough for the balance sheet; the income statement needs one in classes 4
    // to 6. The classes are compared as text: "3" falls below "4" and is out, "5" is in. An empty
    // list gives false for both statements.
    const bool hay = std::any_of(fuente.cbegin(), fuente.cend(), [this](const FilaBalanceEstado& f) {
        return tipo_ == TipoEstado::Situacion || (f.cat_clase >= "4" && f.cat_clase <= "6");
    });
    if (!hay) {
        editdpf_codigo->setFocus();
        throw db::Error(kSinRegistrosEstado);
    }
    // Kept in the object because reporte and escribirArchivo take the profit and the liabilities
    // and capital totals from it, besides the rows.
    estado_ = ConstruirEstado(tipo_, fuente);

    // With a location chosen the heading is that location's report title; without one it is the
    // working company's name.
    const QString loc = editloc_codigo->text().trimmed();
    const QString compania =
        !loc.isEmpty() ? ObtenerTituloReporte(loc) : BuscarCompania(gs_cia_codigo);
    const QString fechaFin = periodo->fin.toString("dd/MM/yyyy");
    // The profit line prints even when its account is missing from the chart (the lookup says so).
    const QString utilidad = BuscarCuentaContable(cuentaUtilidad());

    if (texto_) {
        escribirArchivo(compania, fechaFin, utilidad, nivel);
        return nullptr;
    }
    const QString titulo =
        tipo_ == TipoEstado::Resultados ? "Estado de Resultados" : "ESTADO DE SITUACION";
    // The level limit is applied here for paper, by picking the rows to print; the text file gets
    // all of estado_ and the limit beside it.
    return reporte(FilasImpresas(estado_, nivel), compania, titulo, alcance.rotulo, fechaFin,
                   utilidad);
}

// Lays out the printed statement: rows as data, profit and closing total as fixed labels in the
// summary. The parameter cuentaUtilidad is the text to print for that account and hides the
// function of the same name.
std::unique_ptr<report::Report> TFormaEstadoFinanciero::reporte(const QList<FilaEstado>& filas,
                                                                const QString& compania,
                                                                const QString& titulo,
                                                                const QString& rotulo,
                                                                const QString& fechaFin,
                                                                const QString& cuentaUtilidad) const
{
    const bool resultados = tipo_ == TipoEstado::Resultados;
    const bool anterior = cbAnterior->isChecked();
    const bool actual = cbAcumulados->isChecked();

    EncabezadoReporte e = encabezado(titulo);
    e.compania = compania;
    if (!rotulo.isEmpty()) e.lineas << rotulo;
    if (!resultados) e.lineas << "Valores en RD$";
    e.lineas << "Al " + fechaFin;
    e.columnas << ColumnaReporte{"", "texto", kAnchoTexto, {}};
    // The amount columns shown; the period's always.
    QStringList importes;
    if (anterior) {
        e.columnas << ColumnaReporte{resultados ? "Balance Mes\nAnterior" : "Balance mes\nAnterior",
                                     "anterior", kAnchoMonto, report::kMascaraMonto};
        importes << "anterior";
    }
    e.columnas << ColumnaReporte{"Mes Actual", "periodo", kAnchoMonto, report::kMascaraMonto};
    importes << "periodo";
    if (actual) {
        e.columnas << ColumnaReporte{"Balance Actual", "actual", kAnchoMonto, report::kMascaraMonto};
        importes << "actual";
    }

    auto r = std::make_unique<report::Report>(resultados ? "rptEstadoResultados"
                                                         : "rptEstadoSituacion");
    r->setDocumentName(titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    // The element belongs to the header built just before, and its caption changes only if the
    // header has one.
    if (report::Element* p = r->pageHeader().element("lblPagina")) p->setText("Pag:");

    // addRow fills these by position, so its values have to follow this order. negrita and montos
    // are not printed; they carry S or N for onBeforePrint.
    report::Data datos(QStringList{"loc_codigo", "cat_clase", "texto", "negrita", "montos",
                                   "anterior", "periodo", "actual"});
    const QString loc = editloc_codigo->text().trimmed();
    for (const FilaEstado& f : filas)
        datos.addRow({resultados ? loc : QString(), f.cat_clase, f.texto(true),
                      QString(f.imprimeComoTotal() ? "S" : "N"),
                      QString(f.muestraMontos() ? "S" : "N"), f.acc_balance_anterior,
                      f.periodo(), f.acc_balance_actual});

    report::Band& d = r->detail();
    ArmarColumnas(d, e.columnas);
    d.element("dbttexto")->setWordWrap(false);
    report::Report* rp = r.get();
    // The same elements print every row, so bold and visibility are set both ways each time;
    // setting them only when wanted would let one row's look carry over to the next. importes is
    // captured by copy because the callback outlives this function.
    d.onBeforePrint([rp, importes] {
        report::Band& b = rp->detail();
        const bool negrita = rp->value("negrita").toString() == "S";
        const bool montos = rp->value("montos").toString() == "S";
        b.element("dbttexto")->bold(negrita);
        for (const QString& campo : importes) b.element("dbt" + campo)->bold(negrita).setVisible(montos);
    });

    // Location has to be added before class to be the outer group. Each row has the same location,
    // the one in the box, so there is a single such group.
    if (resultados) r->addGroup("grpLocalidad", "loc_codigo").setNewPage(true);
    report::Group& clase = r->addGroup("grpClase", "cat_clase");
    if (!resultados) clase.setKeepTogether(true);
    report::Band& pie = clase.footer();
    pie.setHeight(3);
    // A rule under each amount column closes every class; importes keeps it to the columns that
    // are shown.
    for (const QString& campo : importes) {
        const double x = PosicionColumna(e.columnas, campo);
        pie.line(x, 1, x + kAnchoMonto, 1, "linClase" + campo);
    }

    report::Band& s = r->summary();
    s.setHeight(resultados ? 9 : 15);
    // Adds one summary line: a caption and one amount per visible column. The amounts are turned
    // into text here, since they come from estado_ and not from the data rows. It captures by
    // reference and is used only inside this function.
    auto linea = [&](const QString& texto, const QString& nombre, const MontosEstado& m, double y) {
        s.label(texto, "lbl" + nombre).at(0, y).size(kAnchoTexto, kAltoFila).bold();
        for (const QString& campo : importes) {
            const double v = campo == "anterior" ? m.anterior
                             : campo == "periodo" ? m.periodo
                                                  : m.actual;
            s.label(FormatearNumero(v, report::kMascaraMonto), "lbl" + nombre + campo)
                .at(PosicionColumna(e.columnas, campo), y)
                .size(kAnchoMonto, kAltoFila)
                .alignRight()
                .bold();
        }
    };
    // A double rule, at 1 and 1.6, above the profit line. That line starts at 3 and ends at 7.5,
    // within the height of 9; the balance sheet's second line runs from 9 to 13.5, within 15.
    for (const QString& campo : importes) {
        const double x = PosicionColumna(e.columnas, campo);
        s.line(x, 1, x + kAnchoMonto, 1, "linUtilidad1" + campo);
        s.line(x, 1.6, x + kAnchoMonto, 1.6, "linUtilidad2" + campo);
    }
    linea(QString(10, ' ') + cuentaUtilidad, "Utilidad", estado_.utilidad, 3);
    if (!resultados) linea("TOTAL PASIVO Y CAPITAL", "PasivoCapital", estado_.pasivoCapital, 9);
    r->setData(datos);
    return r;
}

// Asks for the path, then writes the statement in one go. An unset chooser and a blank path both
// end it quietly, with no file and no error.
void TFormaEstadoFinanciero::escribirArchivo(const QString& compania, const QString& fechaFin,
                                             const QString& cuentaUtilidad, int nivel)
{
    const QString nombre =
        tipo_ == TipoEstado::Resultados ? "EstadoResultados.txt" : "EstadoSituacion.txt";
    // Folder and name are joined as they are, so CarpetaDocumentos has to supply the separator at
    // its end.
    const QString ruta = elegirArchivo ? elegirArchivo(CarpetaDocumentos() + nombre)
                                       : QString();
    if (ruta.trimmed().isEmpty()) return;
    EncabezadoEstadoTexto h;
    h.compania = compania;
    h.fechaFin = fechaFin;
    h.cuentaUtilidad = cuentaUtilidad;
    h.nivelMaximo = nivel;
    h.anterior = cbAnterior->isChecked();
    h.actual = cbAcumulados->isChecked();
    try {
        office::TextFileWriter::writeLines(ruta, LineasEstadoTexto(estado_, h));
    } catch (const office::Error& e) {
        // Rethrown as db::Error, the type the rest of this class raises, with the text kept.
        throw db::Error(e.text());
    }
}

// Income statement on paper: has the division and location group boxes and also the currency with
// its rate.
TFRepEstadoResultadosDivisiones::TFRepEstadoResultadosDivisiones(QWidget* parent)
    : TFormaEstadoFinanciero("FRepEstadoResultadosDivisiones", "Estado de Resultados",
                             TipoEstado::Resultados, false, parent)
{
}

// Balance sheet on paper: division and group boxes, but no currency.
TFRepEstadoSituacion::TFRepEstadoSituacion(QWidget* parent)
    : TFormaEstadoFinanciero("FRepEstadoSituacion", "Estado de Situación", TipoEstado::Situacion,
                             false, parent)
{
}

// Income statement as a text file: scope by location only, starting on the working one, with the
// currency shown.
TFRepEstadoResultadosDivisionesTexto::TFRepEstadoResultadosDivisionesTexto(QWidget* parent)
    : TFormaEstadoFinanciero("FRepEstadoResultadosDivisionesTexto", "Estado de Resultados",
                             TipoEstado::Resultados, true, parent)
{
}

// Balance sheet as a text file, with neither the division and group boxes nor the currency.
TFRepEstadoSituacionTexto::TFRepEstadoSituacionTexto(QWidget* parent)
    : TFormaEstadoFinanciero("FRepEstadoSituacionTexto", "Estado de Situación",
                             TipoEstado::Situacion, true, parent)
{
}
