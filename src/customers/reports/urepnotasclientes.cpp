/*
 * Two criteria forms turn their fields into a FiltroNotas, run ConsultaNotasClientes and pass the
 * rows to a listing builder. An empty result is raised as db::Error before a report is built. The
 * builders share one way of starting a report and one customer group, and differ in the groups
 * placed around it. They do not sort, so the order requested in the filter has to agree with the
 * grouping.
 */
#include "customers/reports/urepnotasclientes.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/codigodescripcion.h"

namespace {

const QString kSinRegistros = QStringLiteral("No se encontraron registros.");
// Heads the printed sheet of both forms, including the one whose window is called "Reporte de
// CRM".
const QString kTitulo = QStringLiteral("Reporte de Notas por Clientes");

// The heading is built from e at once, so a caller has to set e.columnas before calling this. The
// margin of 6.35 mm is a quarter of an inch.
std::unique_ptr<report::Report> nuevoReporte(const QString& nombre, const report::Data& notas,
                                             const EncabezadoReporte& e)
{
    auto r = std::make_unique<report::Report>(nombre);
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    r->setData(notas);
    return r;
}

// The customer's heading: code, then names and surnames joined by one blank.
void grupoCliente(report::Report& r, const QString& prefijo, bool visible)
{
    // The value callback below outlives this call, so it keeps a pointer to the report and not the
    // local parameter. The report lives on the heap, and the pointer stays good when its
    // unique_ptr is moved to the caller.
    report::Report* rp = &r;
    report::Group& g = r.addGroup("grpCliente", "clt_codigo");
    g.header().setHeight(visible ? report::kAltoFilaAmplia + 1 : 0).setVisible(visible);
    if (!prefijo.isEmpty()) g.header().label(prefijo).at(0, 0.5).size(16, report::kAltoFilaAmplia).bold();
    // A prefix takes the first 16 mm and shifts the rest: the code goes to 16 and the name to 42,
    // instead of 0 and 26.
    const double x = prefijo.isEmpty() ? 0 : 16;
    g.header().field("clt_codigo", "dbtclt_codigo").at(x, 0.5).size(25, report::kAltoFilaAmplia).bold();
    // Bound to no column, because the name is composed from two; the callback reads them from the
    // report's current row.
    g.header()
        .field(QString(), "dbtNombreCliente")
        .at(x + 26, 0.5)
        .size(140, report::kAltoFilaAmplia)
        .bold()
        .setValue([rp] {
            return QVariant(rp->str("clt_nombres").trimmed() + " " +
                            rp->str("clt_apellidos").trimmed());
        });
    g.footer().setHeight(0).setVisible(false);
}

}  // namespace

// Takes e by value, so filling in the columns does not touch the caller's heading. The widths add
// up to 22 + 25 + 15 + 130 = 192 mm on a letter sheet.
std::unique_ptr<report::Report> ReporteNotasPorCliente(const report::Data& notas,
                                                       EncabezadoReporte e)
{
    e.columnas = {{"FECHA", "ncl_fecha", 22, {}},
                  {"USUARIO", "usr_codigo", 25, {}},
                  {"Estado", "ncl_estado", 15, {}},
                  {"COMENTARIO", "ncl_comentario", 130, {}}};
    auto r = nuevoReporte("rptReporteCRM", notas, e);
    grupoCliente(*r, {}, true);
    ArmarColumnas(r->detail(), e.columnas);
    // ArmarColumnas has to run first: it creates the elements found here, named "dbt" plus the
    // column.
    r->detail().element("dbtncl_fecha")->setFormat("dd/mm/yyyy");
    r->detail().element("dbtncl_estado")->alignCenter();
    return r;
}

// Nests the groups as author (if asked for), note type and customer. Grouping by type always
// prints the detail, so resumido counts only together with porUsuario. The rows must be sorted by
// the outer group, or one author or type would appear in several pieces.
std::unique_ptr<report::Report> ReporteNotasAgrupadas(const report::Data& notas,
                                                      EncabezadoReporte e, bool porUsuario,
                                                      bool resumido, bool porCompromiso)
{
    // Selects the date column to print, and later also the element name that gets the date format.
    const QString fecha = porCompromiso ? "ncl_fecha_relacion" : "ncl_fecha";
    // The author is already in the group heading, so that column is dropped and the comment widens
    // from 130 to 150.
    if (porUsuario)
        e.columnas = {{"FECHA", fecha, 22, {}},
                      {"Estado", "ncl_estado", 15, {}},
                      {"COMENTARIO", "ncl_comentario", 150, {}}};
    else
        e.columnas = {{"FECHA", fecha, 22, {}},
                      {"USUARIO", "usr_codigo", 25, {}},
                      {"Estado", "ncl_estado", 15, {}},
                      {"COMENTARIO", "ncl_comentario", 130, {}}};
    auto r = nuevoReporte(porUsuario ? "rptNotasUsuario" : "rptNotasStatus", notas, e);

    if (porUsuario) {
        report::Group& u = r->addGroup("grpUsuario", "usr_codigo");
        u.header().setHeight(report::kAltoFilaAmplia + 1);
        u.header().label("USUARIO:").at(0, 0.5).size(20, report::kAltoFilaAmplia).bold();
        u.header().field("usr_codigo", "dbtusr_codigo").at(20, 0.5).size(40, report::kAltoFilaAmplia).bold();
        u.footer().setHeight(report::kAltoFilaAmplia + 1);
        u.footer()
            .calc(report::CalcKind::Count, "ncl_codigo", "calcNotasUsuario")
            .setReset(report::ResetOn::Group, "grpUsuario")
            .at(0, 0.5)
            .size(20, report::kAltoFilaAmplia)
            .setFormat("#,0");
        u.footer().label("Nota (s)").at(22, 0.5).size(30, report::kAltoFilaAmplia);
    }
    // The type's group: its description above, the count and the description below.
    report::Group& t = r->addGroup("grpTipo", "status_notaid");
    // False only for the summary by author. The type and customer bands and the detail are then
    // hidden, which leaves each author's heading and count and the final total.
    const bool detalle = !(porUsuario && resumido);
    t.header().setHeight(detalle ? report::kAltoFilaAmplia + 1 : 0).setVisible(detalle);
    t.header().field("descripcion_status_nota", "dbtTipo").at(4, 0.5).size(120, report::kAltoFilaAmplia).bold();
    t.footer().setHeight(detalle ? report::kAltoFilaAmplia + 1 : 0).setVisible(detalle);
    t.footer()
        .calc(report::CalcKind::Count, "ncl_codigo", "calcNotasTipo")
        .setReset(report::ResetOn::Group, "grpTipo")
        .at(4, 0.5)
        .size(20, report::kAltoFilaAmplia)
        .setFormat("#,0");
    t.footer().field("descripcion_status_nota", "dbtTipoPie").at(26, 0.5).size(120, report::kAltoFilaAmplia);

    grupoCliente(*r, porUsuario ? "Cliente:" : QString(), detalle);
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbt" + fecha)->setFormat("dd/mm/yyyy");
    // Hidden notes are still counted, so the author totals are the same in the summary and in the
    // detailed listing.
    r->detail().setVisible(detalle);
    if (porUsuario) {
        report::Band& s = r->summary();
        s.setHeight(report::kAltoFilaAmplia + 3);
        s.calc(report::CalcKind::Count, "ncl_codigo", "calcNotasTotal")
            .at(0, 2)
            .size(20, report::kAltoFilaAmplia)
            .setFormat("#,0")
            .bold();
        s.label("Nota (s)").at(22, 2).size(30, report::kAltoFilaAmplia).bold();
    }
    return r;
}

// ---------------------------------------------------------------- "Reporte de CRM"

TFReporteCRM::TFReporteCRM(QWidget* parent)
    : TFRepCriterios("freportecrm", "Reporte de CRM", parent)
{
    ui::Fields& f = campos();
    editfecha_inicio = f.date("Fecha de Inicio", "editfecha_inicio");
    editfecha_fin = f.date("Fecha Fin", "editfecha_fin");
    clienteDesde = new ui::CodigoDescripcion(f, "Cliente Desde", "clt_codigo_desde",
                                             [](const QString& c) { return BuscarCliente(c); });
    clienteHasta = new ui::CodigoDescripcion(f, "Cliente Hasta", "clt_codigo_hasta",
                                             [](const QString& c) { return BuscarCliente(c); });
    // The position of the choice is passed as it is to FiltroNotas::estado, so reordering the
    // texts would change the meaning of the filter. The form starts on index 2, "Todas".
    opciones("rgEstado", "Estado", {"Activas", "Cerradas", "Todas"}, 2);
    limpiarAlActivar();
    // Has to follow the creation of the date fields it fills. Called from a constructor, the
    // virtual method resolves to this class's own version.
    valoresIniciales();
    resize(520, 320);
}

void TFReporteCRM::valoresIniciales()
{
    // Only a blank date is set to today, so one already entered is kept.
    if (editfecha_inicio->isBlank()) editfecha_inicio->setDate(QDate::currentDate());
    if (editfecha_fin->isBlank()) editfecha_fin->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TFReporteCRM::generarReporte()
{
    FiltroNotas k;
    k.desde = fechaCriterio(editfecha_inicio, "Fecha de Inicio");
    k.hasta = fechaCriterio(editfecha_fin, "Fecha Fin");
    // The range applies to the commitment date, not to the date the note was recorded.
    k.porCompromiso = true;
    k.clienteDesde = clienteDesde->texto();
    k.clienteHasta = clienteHasta->texto();
    k.estado = opcion("rgEstado");
    const report::Data notas = ConsultaNotasClientes(Conexion(), k);
    if (notas.isEmpty()) throw db::Error(kSinRegistros);
    EncabezadoReporte e = encabezado(kTitulo);
    QString rango = "Desde el: " + editfecha_inicio->text().trimmed();
    // The end of the range is mentioned only when a valid end date was given.
    if (k.hasta.isValid()) rango += "  Hasta el: " + editfecha_fin->text().trimmed();
    e.lineas << rango;
    return ReporteNotasPorCliente(notas, e);
}

// ---------------------------------------------------------------- "Reporte Notas por Clientes"

TFRepNotasClientes::TFRepNotasClientes(QWidget* parent)
    : TFRepCriterios("FRepNotasClientes", "Reporte Notas por Clientes", parent)
{
    ui::Fields& f = campos();
    editfecha_inicio = f.date("Fecha de Inicio", "editfecha_inicio");
    editfecha_fin = f.date("Fecha Fin", "editfecha_fin");
    cliente = new ui::CodigoDescripcion(f, "Cliente", "clt_codigo",
                                        [](const QString& c) { return BuscarCliente(c); });
    cobrador = new ui::CodigoDescripcion(f, "Cobrador", "cob_codigo",
                                         [](const QString& c) { return BuscarCobrador(c); });
    tipo = new ui::CodigoDescripcion(f, "Tipo", "status_notaid", [](const QString& c) {
        bool ok = false;
        // status_notaid is an integer, so text that is not a number returns empty without a query,
        // the same answer as an unknown id. The company is part of the search because the id is
        // unique only within one.
        const int id = c.toInt(&ok);
        if (!ok) return QString();
        db::Query q(Conexion());
        q.sql("select descripcion from status_nota where cia_codigo = :cia and status_notaid = :id")
            .bind("cia", gs_cia_codigo)
            .bind("id", id)
            .open();
        return q.isEmpty() ? QString() : q.str("descripcion").trimmed();
    }, {.noEncontrado = QStringLiteral("Tipo de nota no encontrado.")});
    editusr_codigo = f.edit("Usuario", "editusr_codigo", {.upper = true, .width = 100});
    opciones("rgEstado", "Estado", {"Activas", "Cerradas", "Todas"}, 2);
    // generarReporte compares the positions of these three choices: 1 is by author, 1 is the
    // commitment date and 0 is the summary. The form therefore opens as a summary by author over
    // the recording date.
    opciones("rgAgrupado", "Agrupado por", {"Status", "Usuario"}, 1);
    opciones("rgFecha", "Fecha", {"Fecha Registro", "Fecha Relacion"}, 0);
    opciones("rgFormato", "Formato", {"Resumido", "Detallado"}, 0);
    limpiarAlActivar();
    valoresIniciales();
    resize(560, 420);
}

TFRepNotasClientes::~TFRepNotasClientes()
{
    // Clears the shared flag even when the form is closed without printing a report.
    gb_notas_pendientes = false;
}

void TFRepNotasClientes::valoresIniciales()
{
    if (editfecha_inicio->isBlank()) editfecha_inicio->setDate(QDate::currentDate());
    if (editfecha_fin->isBlank()) editfecha_fin->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TFRepNotasClientes::generarReporte()
{
    // Cleared before the criteria are read, so it stays cleared when the query finds nothing and
    // the error is thrown.
    gb_notas_pendientes = false;
    FiltroNotas k;
    k.desde = fechaCriterio(editfecha_inicio, "Fecha de Inicio");
    k.hasta = fechaCriterio(editfecha_fin, "Fecha Fin");
    k.porCompromiso = opcion("rgFecha") == 1;
    // The single customer serves as both ends of the range, which narrows it to that one code.
    k.clienteDesde = k.clienteHasta = cliente->texto();
    k.cobrador = cobrador->texto();
    k.tipo = tipo->texto();
    k.usuario = editusr_codigo->text().trimmed();
    k.estado = opcion("rgEstado");
    const bool porUsuario = opcion("rgAgrupado") == 1;
    // Must match the outer group that ReporteNotasAgrupadas builds from the same porUsuario value.
    k.orden = porUsuario ? FiltroNotas::Orden::Usuario : FiltroNotas::Orden::Tipo;
    const report::Data notas = ConsultaNotasClientes(Conexion(), k);
    if (notas.isEmpty()) throw db::Error(kSinRegistros);
    EncabezadoReporte e = encabezado(kTitulo);
    e.lineas << "Desde el " + editfecha_inicio->text().trimmed() + " Hasta el " +
                    editfecha_fin->text().trimmed();
    return ReporteNotasAgrupadas(notas, e, porUsuario, opcion("rgFormato") == 0,
                                 k.porCompromiso);
}
