/*
 * Lists the banks of the working company. The form offers an optional bank code,
 * BancosDelReporte() runs the query with it, and generarReporte() passes the rows to
 * ReporteListado() with a heading of four columns named after the selected fields.
 */
#include "banks/reports/urepbancos.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"

QList<db::Row> BancosDelReporte(db::Connection& c, const QString& ban_codigo)
{
    db::Query q(c);
    q.sql("select ban_codigo, ban_descripcion, ban_direccion, ban_telefono from bancos")
        .sql(" where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo);
    // A blank code adds no condition, so all the company's banks are listed, whatever their
    // ban_estado. A code typed as " 01 " is searched as "01". The ordering is appended last
    // because the SQL text is built piece by piece.
    if (!ban_codigo.trimmed().isEmpty())
        q.sql("   and ban_codigo = :ban").bind("ban", ban_codigo.trimmed());
    q.sql(" order by ban_codigo").open();
    return q.rows();
}

TFRepBancos::TFRepBancos(QWidget* parent) : TFRepCriterios("FRepBancos", "Reporte de Bancos", parent)
{
    editban_codigo = codigoCriterio("Banco", "editban_codigo", editBanco, "editBanco",
                                    [](const QString& codigo) { return BuscarBanco(codigo); });
    resize(480, 160);
}

std::unique_ptr<report::Report> TFRepBancos::generarReporte()
{
    const QList<db::Row> filas = BancosDelReporte(fdatamodulo->principal(), editban_codigo->text());
    if (filas.isEmpty()) throw db::Error("No se encontraron registros.");
    EncabezadoReporte e = encabezado("Reporte de Bancos");
    e.lineas = LineasLocalidad(true);
    e.columnas = {{"CODIGO", "ban_codigo", 20, {}},
                  {"NOMBRE", "ban_descripcion", 70, {}},
                  {"DIRECCION", "ban_direccion", 80, {}},
                  {"TELEFONO", "ban_telefono", 30, {}}};
    return ReporteListado("ppReport1", e, report::Data::fromRows(filas));
}
