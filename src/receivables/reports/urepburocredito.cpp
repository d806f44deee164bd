/*
 * Collects the criteria that two credit-bureau exports share and writes their accounts to Excel
 * workbooks instead of a printable report. The base constructor lays out the common fields and
 * loads the charge parameters; each derived constructor adds its own boxes and then calls
 * valoresIniciales. On generation, criterios() checks the cut-off date and gathers the filter, the
 * accounts are read using the server's date, and the rows go to a workbook whose path is kept in
 * aReportName_. Both generarReporte methods return null on success because there is no page to
 * preview.
 */
#include "receivables/reports/urepburocredito.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

namespace {

const QString kSinFecha = QStringLiteral("Debe especificar una fecha de corte.");

// The position of a label is cast straight to ModeloBuro in generarReporte, so this list must keep
// the order of that enumeration; a new layout has to be added in both places.
const QStringList kFormatos = {"Modelo I", "Modelo 2",    "Modelo 3",
                               "Modelo 4", "Por cliente", "Modelo 5"};

// A code with its description beside it, filled when the code is left.
QLineEdit* CodigoConNombre(ui::Fields& f, const QString& titulo, const QString& nombre,
                           const QString& nombreDescripcion, QLineEdit** descripcion,
                           std::function<QString(const QString&)> buscar)
{
    QLineEdit* e = f.edit(titulo, nombre, {.lookup = true, .upper = true, .width = 80});
    QLineEdit* d = f.beside(nombreDescripcion, {.readOnly = true, .width = 280});
    *descripcion = d;
    // The handler holds copies of the two pointers and of the search function, because it runs
    // long after this function has returned.
    ui::onExit(e, [e, d, buscar] {
        const QString c = e->text().trimmed();
        // An emptied code clears the description without a search, so the name of an earlier code
        // does not linger.
        d->setText(c.isEmpty() ? QString() : buscar(c));
    });
    return e;
}

}  // namespace

TFRepBuroBase::TFRepBuroBase(const QString& formName, const QString& caption, QWidget* parent)
    : TFRepCriterios(formName, caption, parent)
{
    ui::Fields& f = campos();
    editcia_codigo = f.edit("Compañía", "editcia_codigo", {.readOnly = true, .width = 80});
    editcompania = f.beside("editcompania", {.readOnly = true, .width = 280});
    editclt_codigo = CodigoConNombre(f, "Cliente", "editclt_codigo", "editcliente", &editcliente,
                                     [](const QString& c) { return BuscarCliente(c); });
    editFecha = f.date("Fecha", "editFecha");
    editloc_codigo =
        CodigoConNombre(f, "Localidad", "editloc_codigo", "editlocalidad", &editlocalidad,
                        [](const QString& c) { return BuscarLocalidad(c, true); });
    editstc_codigo = CodigoConNombre(f, "Status", "editstc_codigo", "editstatus", &editstatus,
                                     [](const QString& c) { return BuscarStatusCliente(c); });
    editcob_codigo = CodigoConNombre(f, "Cobrador", "editcob_codigo", "editcobrador", &editcobrador,
                                     [](const QString& c) { return BuscarCobrador(c); });
    editcgr_codigo = CodigoConNombre(f, "Grupo", "editcgr_codigo", "editgrupo", &editgrupo,
                                     [](const QString& c) { return BuscarGrupoCliente(c); });
    editdiv_codigo = CodigoConNombre(f, "División", "editdiv_codigo", "editdivision", &editdivision,
                                     [](const QString& c) { return BuscarDivision(c); });
    // Read once, when the window is built: a change to the charge parameters is picked up by the
    // next window opened, not by this one.
    cargos_ = LeerParametrosCargo(fdatamodulo->principal(), gs_cia_codigo);
}

// Runs from the derived constructors, once the fields it fills exist. The description of the
// company is looked up here because its code is locked and no exit handler is attached to it.
void TFRepBuroBase::valoresIniciales()
{
    editcia_codigo->setText(gs_cia_codigo);
    editcompania->setText(BuscarCompania(gs_cia_codigo));
    editFecha->setDate(QDate::currentDate());
}

// Gathers the filter as trimmed text. A blank date puts the focus on the field and throws, so the
// callers, which ask for the criteria first, stop before reading accounts or writing files.
CriteriosBuro TFRepBuroBase::criterios()
{
    if (editFecha->isBlank()) {
        editFecha->setFocus();
        throw db::Error(kSinFecha);
    }
    CriteriosBuro k;
    k.corte = FechaDeTexto(editFecha->text().trimmed());
    k.cia = editcia_codigo->text().trimmed();
    // An empty company would leave the filter without one, so it falls back to the company in
    // session.
    if (k.cia.isEmpty()) k.cia = gs_cia_codigo;
    k.clt = editclt_codigo->text().trimmed();
    k.loc = editloc_codigo->text().trimmed();
    k.stc = editstc_codigo->text().trimmed();
    k.cob = editcob_codigo->text().trimmed();
    k.cgr = editcgr_codigo->text().trimmed();
    k.div = editdiv_codigo->text().trimmed();
    return k;
}

// ---------------------------------------------------------------- bureau layouts

TFRepburocredito::TFRepburocredito(QWidget* parent)
    : TFRepBuroBase("FRepburocredito", "Buró de Crédito", parent)
{
    ui::Fields& f = campos();
    cbCodeudor = f.check("Incluir Codeudor/Esposa(o)", "cbCodeudor");
    cbEquivalencia = f.check("Generar Equivalencia", "cbEquivalencia");
    cbMora = f.check("Incluir mora", "cbMora");
    // Index 2 starts the form on "Modelo 3".
    opciones("rgFormato", "Formato", kFormatos, 2);
    valoresIniciales();
    resize(560, 480);
}

std::unique_ptr<report::Report> TFRepburocredito::generarReporte()
{
    const CriteriosBuro k = criterios();
    OpcionesBuro o;
    // A negative index, with no option marked, becomes 0 and so takes the first layout.
    o.modelo = static_cast<ModeloBuro>(std::max(0, opcion("rgFormato")));
    o.incluirFiadores = cbCodeudor->isChecked();
    o.incluirMora = cbMora->isChecked();
    db::Connection& c = fdatamodulo->principal();
    // The date comes from the database server, so a wrong clock on the workstation does not alter
    // the accounts.
    const QDate hoy = MomentoServidor(c).date();
    const QList<CuentaBuro> cuentas = CuentasBuro(c, k, o, cargos_, hoy);

    // These two layouts are plain grids of text written without a template. An empty result stops
    // here, before a file name is chosen, and the workbook is announced but not opened.
    if (o.modelo == ModeloBuro::Modelo1 || o.modelo == ModeloBuro::Modelo2) {
        if (cuentas.isEmpty()) throw db::Error("No se encontraron registros.");
        QList<QStringList> filas;
        for (const CuentaBuro& a : cuentas)
            filas << (o.modelo == ModeloBuro::Modelo1 ? CeldasModelo1(a) : CeldasModelo2(a));
        aReportName_ = ArchivoBuroGrid(gs_ruta, k.corte);
        EscribirLibroGrid(aReportName_, filas);
        ui::informar("Archivo: " + aReportName_ + " generado correctamente.");
        return nullptr;
    }

    QList<QVariantList> filas;
    for (const CuentaBuro& a : cuentas) filas << ValoresPlantillaBuro(a);
    aReportName_ = ArchivoDataCredito(gs_ruta, k.corte);
    EscribirLibroDatos(gs_ruta, "t_datacredito", aReportName_, k.corte, ColumnasPlantillaBuro(),
                       filas);
    AbrirArchivoExcel(aReportName_);
    // The equivalence is a second workbook with the same rows and columns; just the template and
    // the file name differ. For layouts other than 3 and 5 the box has no effect.
    if (cbEquivalencia->isChecked() &&
        (o.modelo == ModeloBuro::Modelo3 || o.modelo == ModeloBuro::Modelo5)) {
        const QString equivalencia = ArchivoEquivalencia(gs_ruta, k.corte);
        EscribirLibroDatos(gs_ruta, "t_equivalencia", equivalencia, k.corte,
                           ColumnasPlantillaBuro(), filas);
        AbrirArchivoExcel(equivalencia);
    }
    return nullptr;
}

// ---------------------------------------------------------------- standard file

TFRepdatacredito::TFRepdatacredito(QWidget* parent)
    : TFRepBuroBase("FRepdatacredito", "DataCrédito", parent)
{
    ui::Fields& f = campos();
    cbCodeudor = f.check("Codeudor", "cbCodeudor");
    cbEsposo = f.check("Esposo(a)", "cbEsposo");
    cbMora = f.check("Incluir mora", "cbMora");
    valoresIniciales();
    resize(560, 440);
}

std::unique_ptr<report::Report> TFRepdatacredito::generarReporte()
{
    const CriteriosBuro k = criterios();
    OpcionesEstandar o;
    o.codeudor = cbCodeudor->isChecked();
    o.conyuge = cbEsposo->isChecked();
    o.incluirMora = cbMora->isChecked();
    db::Connection& c = fdatamodulo->principal();
    const QDate hoy = MomentoServidor(c).date();
    const QStringList columnas = ColumnasDataCredito();
    QList<QVariantList> filas;
    for (const QVariantHash& h : FilasDataCredito(c, k, o, cargos_, hoy)) {
        QVariantList v;
        // The column list fixes the order of the cells. A key absent from the hash gives a null
        // value, which keeps the later cells under their own headings.
        for (const QString& col : columnas) v << h.value(col);
        filas << v;
    }
    aReportName_ = ArchivoDataCredito(gs_ruta, k.corte);
    EscribirLibroDatos(gs_ruta, "t_datacredito_estandar", aReportName_, k.corte, columnas, filas);
    AbrirArchivoExcel(aReportName_);
    return nullptr;
}
