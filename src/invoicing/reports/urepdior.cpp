/*
 * Writes a workbook of sales for a period and a list of locations, summarised or detailed. The
 * form collects the criteria, runs the query and passes rows and columns to the shared fiscal book
 * writer. No report is returned; the path of the finished file is kept in archivo_.
 */
#include "invoicing/reports/urepdior.h"

#include <QPlainTextEdit>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/office/error.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

TfrepDIOR::TfrepDIOR(QWidget* parent) : TFRepCriterios("frepDIOR", "DIOR", parent)
{
    ui::Fields& f = campos();
    editfac_fechad = f.date("Desde Fecha", "editfac_fechad");
    editfac_fechah = f.date("Hasta Fecha", "editfac_fechah");
    memoLocalidades = f.memo("Localidad", "memoLocalidades");
    opciones("rgFormato", "Formato", {"Resumido", "Detallado"});
    limpiarAlActivar();
    valoresIniciales();
    resize(460, 360);
}

// Leaves dates already entered alone and sets only the blank ones to today.
void TfrepDIOR::valoresIniciales()
{
    if (editfac_fechad->isBlank()) editfac_fechad->setDate(QDate::currentDate());
    if (editfac_fechah->isBlank()) editfac_fechah->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TfrepDIOR::generarReporte()
{
    // Forgets the previous file first, so an error below leaves archivo() empty.
    archivo_.clear();
    FiltroDIOR k;
    k.cia = gs_cia_codigo;
    k.desde = fechaCriterio(editfac_fechad, "Desde Fecha");
    k.hasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
    k.localidades = memoLocalidades->toPlainText();
    k.detallado = opcion("rgFormato") == 1;
    // The file is named after the month of the end date.
    if (!k.hasta.isValid()) throw db::Error("Debe especificar la fecha hasta.");

    auto q = ConsultaDIOR(fdatamodulo->principal(), k);
    const db::Query& filas = q->abrir();
    if (filas.isEmpty()) throw db::Error("No se encontraron registros.");
    const QList<db::Row> rows = filas.rows();
    // Taking the first row is valid only after the empty check above; its company description goes
    // into the file name.
    const QString salida = ArchivoDIOR(rows.first().str("cia_descripcion"), k.hasta, k.detallado);
    try {
        EscribirLibroFiscal(salida, "DIOR", ColumnasDIOR(k.detallado), rows);
    } catch (const office::Error& e) {
        throw db::Error(e.text());
    }
    // Recorded after the write, so the path is never that of a failed attempt.
    archivo_ = salida;
    ui::informar("Reporte generado satisfactoriamente en la siguiente ruta: " + salida);
    return nullptr;
}
