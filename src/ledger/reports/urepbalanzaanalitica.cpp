/*
 * Builds a month-by-month account balance as a workbook instead of a printed report. The form's
 * generarReporte checks the criteria, has BalanceAnaliticoInterCompanias query one row per
 * company, location and account, and hands those rows to EscribirBalanceAnalitico. It then returns
 * a null report and leaves the path in archivoEscrito. The query and the writer are tied together
 * by the month names, which both take from one list.
 */
#include "ledger/reports/urepbalanzaanalitica.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/office/error.h"
#include "platform/office/xlsx.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Each name is an SQL column alias, the key that reads the column back and, in upper case, a
// heading. The order must stay that of the calendar, since position m stands for acc_mes = m + 1.
const QStringList kMesesBalanceAnalitico = {"enero",  "febrero", "marzo",     "abril",
                                            "mayo",   "junio",   "julio",     "agosto",
                                            "septiembre", "octubre", "noviembre", "diciembre"};
// The position chosen here becomes FiltroBalanceAnalitico::clase, so this list and the clases
// array in the query must keep the same order.
const QStringList kClasesBalanceAnalitico = {"Todas",    "Reales",   "Nominales",
                                             "Activos",  "Pasivos",  "Capital",
                                             "Ingresos", "Costos",   "Gastos"};

}  // namespace

QList<db::Row> BalanceAnaliticoInterCompanias(db::Connection& c, const FiltroBalanceAnalitico& f)
{
    CriteriosReporte q(c, QString(), QString());
    q.select("select v.cia_codigo, v.loc_codigo, v.cat_codigo,")
        .select("       max(v.cia_descripcion) as cia_descripcion,")
        .select("       max(v.loc_descripcion) as loc_descripcion,")
        .select("       max(v.cat_descripcion) as cat_descripcion, max(v.cat_tipo) as cat_tipo,")
        .select("       max(v.descripcion_tipo_cuenta) as descripcion_tipo_cuenta,")
        .select("       max(v.cat_clase) as cat_clase,")
        .select("       max(v.descripcion_clase_cuenta) as descripcion_clase_cuenta");
    // Spreads the rows over twelve columns: for m = 2 just the rows with acc_mes = 3 add to marzo,
    // the others add 0. A class 2 balance of -500 comes out as 500.
    for (int m = 0; m < 12; ++m)
        q.select(QString(",       sum(case when v.acc_mes = %1 then"
                         " case when v.cat_clase in ('2', '3', '4') then -v.acc_balance_mes"
                         " else v.acc_balance_mes end else 0 end) as %2")
                     .arg(m + 1)
                     .arg(kMesesBalanceAnalitico[m]));
    // A period counts when it lies wholly inside the dates: a start on the 15th leaves out a
    // period that began on the 1st of that month.
    q.from("viewacumulados_cuentas_localidad v")
        .where("v.dpf_fecha_inicio >= :desde")
        .bind("desde", f.desde)
        .where("v.dpf_fecha_fin <= :hasta")
        .bind("hasta", f.hasta)
        .igual("v.cia_codigo", f.cia_codigo)
        .igual("v.loc_codigo", f.loc_codigo);
    static const char* const clases[] = {nullptr,
                                         "v.cat_clase < '4'",
                                         // the memorandum classes are neither real nor nominal
                                         "v.cat_clase in ('4', '5', '6')",
                                         "v.cat_clase = '1'",
                                         "v.cat_clase = '2'",
                                         "v.cat_clase = '3'",
                                         "v.cat_clase = '4'",
                                         "v.cat_clase = '5'",
                                         "v.cat_clase = '6'"};
    // Position 0 holds a null pointer and must not reach where(). It and values outside 1 to 8 add
    // no class condition.
    if (f.clase > 0 && f.clase < 9) q.where(clases[f.clase]);
    q.whereSi(!f.controles, "v.cat_tipo = 'D'");
    // The descriptions are not grouping keys, so they are selected, and sorted on, through max().
    q.agrupar("v.cia_codigo, v.loc_codigo, v.cat_codigo")
        .orden("max(v.cia_descripcion), max(v.loc_descripcion), v.cat_codigo");
    return q.abrir().rows();
}

void EscribirBalanceAnalitico(const QList<db::Row>& filas, const QString& archivo)
{
    office::Workbook w;
    office::Workbook::Sheet& s = w.addSheet("Resumen");
    QStringList titulos = {"COMPANIA",     "CODIGO LOCALIDAD", "LOCALIDAD",   "CODIGO CUENTA",
                           "DESCRIPCION DE LA CUENTA", "TIPO CUENTA", "CLASE CUENTA"};
    for (const QString& m : kMesesBalanceAnalitico) titulos << m.toUpper();
    QList<QVariantList> datos;
    for (const db::Row& r : filas) {
        QVariantList v = {r.str("cia_descripcion").trimmed(), r.str("loc_codigo").trimmed(),
                          r.str("loc_descripcion").trimmed(), r.str("cat_codigo").trimmed(),
                          r.str("cat_descripcion").trimmed(), r.str("descripcion_tipo_cuenta").trimmed(),
                          r.str("descripcion_clase_cuenta").trimmed()};
        // Rounds to cents before writing: 12.346 becomes 1234.6, then 1235, then 12.35. The cell
        // holds the rounded value, not just a rounded display.
        for (const QString& m : kMesesBalanceAnalitico)
            v << double(std::llround(r.dbl(m) * 100.0)) / 100.0;
        datos << v;
    }
    // Formats go by position: seven plain text columns and twelve amounts, 19 in all, matching
    // titulos and each row of datos.
    QList<office::CellFormat> formatos;
    for (int i = 0; i < 7; ++i) formatos << office::CellFormat{};
    for (int i = 0; i < 12; ++i) formatos << office::CellFormat::number("#,##0.00");
    s.writeTable(0, 0, titulos, datos, formatos);
    w.save(archivo);
}

TFRepBalanzaAnaliticaInterCompanias::TFRepBalanzaAnaliticaInterCompanias(QWidget* parent)
    : TFRepCriterios("FRepBalanzaAnaliticaInterCompanias", "Balance Analítico Inter-Compañías",
                     parent)
{
    ui::Fields& f = campos();
    editcia_codigo = codigoCriterio("Compañía", "editcia_codigo");
    editcompania = f.beside("editcompania", {.readOnly = true, .width = 260});
    // An unknown code stays in the field with the name cleared and the focus put back; a blank
    // code is accepted.
    ui::onExit(editcia_codigo, [this] {
        editcompania->clear();
        const QString cia = editcia_codigo->text().trimmed();
        if (cia.isEmpty()) return;
        const QString nombre = BuscarCompania(cia);
        if (nombre.isEmpty()) {
            ui::informar("Compañía no encontrada.");
            editcia_codigo->setFocus();
            return;
        }
        editcompania->setText(nombre);
    });
    editloc_codigo = criterioLocalidad(editLocalidad);
    editfechainicio = f.date("Fecha Inicio", "editfechainicio");
    editfechafin = f.date("Fecha Fin", "editfechafin");
    opciones("rgClase", "Clase de Cuenta", kClasesBalanceAnalitico);
    cbControles = f.check("Incluir Cuentas Controles", "cbControles");
    limpiarAlActivar();
    resize(520, 420);
}

std::unique_ptr<report::Report> TFRepBalanzaAnaliticaInterCompanias::generarReporte()
{
    FiltroBalanceAnalitico k;
    k.cia_codigo = editcia_codigo->text().trimmed();
    // Checked again because the exit handler leaves an unknown code in place.
    if (!k.cia_codigo.isEmpty() && BuscarCompania(k.cia_codigo).isEmpty()) {
        editcia_codigo->setFocus();
        throw db::Error("Compañía no encontrada.");
    }
    k.loc_codigo = editloc_codigo->text().trimmed();
    k.desde = fechaCriterio(editfechainicio, "Fecha Inicio");
    k.hasta = fechaCriterio(editfechafin, "Fecha Fin");
    if (!k.desde.isValid() || !k.hasta.isValid())
        throw db::Error("Indique la Fecha Inicio y la Fecha Fin.");
    // A negative option, as when nothing is chosen, counts as "Todas".
    k.clase = std::max(0, opcion("rgClase"));
    k.controles = cbControles->isChecked();
    const QList<db::Row> filas = BalanceAnaliticoInterCompanias(fdatamodulo->principal(), k);
    // Stops before the path is built, so an empty result leaves an earlier workbook untouched.
    if (filas.isEmpty()) throw db::Error("No se encontraron registros.");
    const QString archivo = QDir(CarpetaDocumentos()).filePath(kArchivoBalanceAnalitico);
    // A failed write leaves here as db::Error, the type the checks above throw too.
    try {
        EscribirBalanceAnalitico(filas, archivo);
    } catch (const office::Error& e) {
        throw db::Error(e.text());
    }
    // Set after the write has succeeded; a failed run keeps the previous path.
    archivoEscrito = archivo;
    return nullptr;
}
