/*
 * Runs the reports a fiscal printer makes of its own records, and separately gives new numbers to
 * invoices with a duplicated NCF. On Epson the work has two stages: the Comando functions only
 * build ComandoFiscal values, and EnviarComandosFiscales sends them one by one. On STAR,
 * ReporteJornadaStar calls the control directly. The renumbering uses no printer; it draws from
 * the NCF counters and updates the invoices inside one database transaction.
 */
#include "fiscal/jornadafiscal.h"

#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "fiscal/ncf.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/devices/fiscal/epson.h"
#include "platform/devices/fiscal/vmax.h"
#include "platform/ui/messages.h"

namespace {

int siNo(bool b)
{
    return b ? 1 : 0;
}

}  // namespace

// The first byte is shared and the second selects the report; options an item does not use are
// ignored, so InformeX sends a zero extension whatever is passed. Only InformacionPagos sets
// extensionElegida, the trailing true. For example, InformacionPagos with detalle true and
// desdeUltimoCierre false gives 0x08 0x0C with extension 1, 0.
ComandoFiscal ComandoReporteJornada(ReporteJornada item, bool imprimir, bool detalle,
                                    bool desdeUltimoCierre)
{
    switch (item) {
        case ReporteJornada::CierreZ:
            return {0x08, 0x01, 0, siNo(imprimir), {}};
        case ReporteJornada::InformeCajero:
            return {0x08, 0x02, 0, siNo(imprimir), {}};
        case ReporteJornada::InformeX:
            return {0x08, 0x05, 0, 0, {}};
        case ReporteJornada::JornadaFiscal:
            return {0x08, 0x0A, 0, siNo(desdeUltimoCierre), {}};
        case ReporteJornada::InformacionItbis:
            return {0x08, 0x0B, 0, siNo(desdeUltimoCierre), {}};
        case ReporteJornada::InformacionPagos:
            return {0x08, 0x0C, siNo(detalle), siNo(desdeUltimoCierre), {}, true};
        case ReporteJornada::InformacionHistorica:
            break;
    }
    return {0x08, 0x30, 0, 0, {}};
}

// The range kind and the level of detail together pick the second byte: 0x01 or 0x30 by date, 0x02
// or 0x31 by closing. tipo is sent only for a detailed dump by date; otherwise the first extension
// byte stays 0. A printed summary by closings is thus 0x09 0x31 with extension 0, 1, followed by
// inicio and fin as given.
ComandoFiscal ComandoAuditoria(bool porCierres, bool detalle, int tipo, bool imprimir,
                               const QString& inicio, const QString& fin)
{
    ComandoFiscal k{0x09, 0, 0, siNo(imprimir), {inicio, fin}, true};
    if (!porCierres) {
        k.orden = detalle ? 0x01 : 0x30;
        if (detalle) k.ext1 = tipo;
    } else {
        k.orden = detalle ? 0x02 : 0x31;
    }
    return k;
}

ComandoFiscal ComandoTransacciones(bool porCierres, int tipo, bool imprimir, const QString& inicio,
                                   const QString& fin)
{
    // A range of closings has no type, so tipo is replaced by 0: with porCierres true, tipo 2 and
    // imprimir false the extension is 0, 0.
    return {0x09, porCierres ? 0x52 : 0x51, porCierres ? 0 : tipo, siNo(imprimir), {inicio, fin},
            true};
}

QList<ComandoFiscal> ComandosContinuarVolcado(bool transacciones)
{
    // Continuing takes two commands in this order, and the second goes out only if the printer
    // gets ready after the first.
    if (transacciones) return {{0x09, 0x70, 0, 0, {}}, {0x09, 0x71, 0, 0, {}}};
    return {{0x09, 0x20, 0, 0, {}}, {0x09, 0x21, 0, 0, {}}};
}

QList<ComandoFiscal> ComandosCancelarVolcado(bool transacciones)
{
    return {{0x09, transacciones ? 0x72 : 0x22, 0, 0, {}}};
}

bool EnviarComandosFiscales(devices::fiscal::EpsonHost& h, const QList<ComandoFiscal>& comandos,
                            int esperaMs)
{
    using namespace devices::fiscal;
    for (const ComandoFiscal& k : comandos) {
        // Commands with a fixed extension leave gi_chr1 and gi_chr2 holding the last chosen one.
        if (k.extensionElegida) {
            gi_chr1 = k.ext1;
            gi_chr2 = k.ext2;
        }
        // The printer receives the fields in the order they are added: command bytes, extension
        // bytes, then the texts.
        h.AddDataField(campoBytes({k.grupo, k.orden}));
        h.AddDataField(campoBytes({k.ext1, k.ext2}));
        for (const QString& t : k.campos) h.AddDataField(campoTexto(t));
        h.SendCommand();
        // Waiting after each command keeps the next from reaching a busy printer. Commands already
        // sent are not undone when this returns false.
        if (EsperarLista(h, esperaMs) != Espera::Lista) {
            ui::mostrarError(
                QStringLiteral("La impresora fiscal no responde. Verifique la impresora."));
            return false;
        }
    }
    return true;
}

bool ReporteJornadaStar(devices::fiscal::VmaxControl& vmax, ReporteJornada item)
{
    int r = 0;
    QString que;
    switch (item) {
        case ReporteJornada::CierreZ: {
            qint16 tipo = 1;
            r = vmax.ReporteZ(tipo);
            que = QStringLiteral("REPORTE Z");
            break;
        }
        case ReporteJornada::InformeX:
            r = vmax.ReporteX();
            que = QStringLiteral("REPORTE X");
            break;
        case ReporteJornada::JornadaFiscal:
            r = vmax.InformacionJornadaFiscal(0);
            que = QStringLiteral("REPORTE DE JORNADA FISCAL");
            break;
        // Must return here: r is still 0 and would be taken for success below.
        default:
            ui::advertir(kOpcionNoValida);
            return false;
    }
    if (r == 0) return true;
    ui::mostrarError("No se puede hacer el " + que + " debido al siguiente mensaje: (" +
                     QString::number(r) + ")");
    return false;
}

void LibroMensualNoDisponible::GenerarLibroMensual(const QString&, const QString&, const QString&)
{
    ui::advertir(kLibroNoDisponible);
}

// Returns true only after the commit. A refusal, a negative answer, an empty list and a database
// error while renumbering all give false, each but the negative answer with its message. The
// selection runs outside the try block, so a db::Error raised there goes to the caller.
bool RenumerarNCFDuplicados(db::Connection& c, const QString& loc_codigo, const QDate& desde,
                            const std::function<void(int, int)>& avance)
{
    if (!gb_usr_administrador) {
        ui::advertir(kSoloAdministrador);
        return false;
    }
    if (!ui::preguntar(QStringLiteral("Desean actualizar los comprobantes duplicados?"), false))
        return false;

    db::Query q(c);
    q.sql("select f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo, f.fac_ncf, f.ncf_codigo")
        .sql("  from facturas f, ncf_duplicado d")
        .sql(" where f.cia_codigo = :cia_codigo")
        .sql("   and f.loc_codigo = :loc_codigo")
        .sql("   and f.fac_fecha >= :fac_fecha")
        .sql("   and d.cia_codigo = f.cia_codigo")
        .sql("   and d.fac_ncf = f.fac_ncf")
        .sql(" order by f.cia_codigo, f.fac_ncf, f.tdo_codigo, f.fac_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", loc_codigo)
        .bind("fac_fecha", desde)
        .open();
    if (q.isEmpty()) {
        ui::informar(QStringLiteral("No hay ncf duplicados en esta localidad"));
        return false;
    }
    // The full list is taken before any update, which fixes the total for avance and keeps the new
    // numbers from affecting which invoices are handled.
    const QList<db::Row> filas = q.rows();
    const int total = static_cast<int>(filas.size());
    if (avance) avance(0, total);

    QString advertencia;
    try {
        // Opened before the first draw, on the same connection the counters use, so cancelling
        // also gives back the numbers drawn.
        db::Transaction t(c);
        int hechos = 0;
        for (const db::Row& f : filas) {
            const QString anterior = f.str("fac_ncf");
            // The working location's counter, whatever location is being renumbered; numbers
            // already on an invoice are skipped.
            const NCFClase n = SiguienteNCFClase(c, QStringLiteral("FT"), f.str("ncf_codigo"),
                                                 NivelContadorNCF::Localidad, gs_loc_codigo,
                                                 UsoNCF::FacturasTodas);
            // Thrown so that an exhausted counter ends in the same catch as a database failure.
            // With five invoices and three free numbers, the fourth draw stops the run and the
            // first three keep their old NCF.
            if (n.agotado) throw db::Error(n.rechazo());
            // Each later warning replaces the earlier one, so the user sees a single message with
            // the latest count, and only after the commit.
            if (n.porAgotar) advertencia = n.advertencia();

            db::Query u(c);
            u.sql("update facturas")
                .sql("   set fac_ncf = :fac_ncf, fac_concepto = :fac_concepto")
                .sql(" where cia_codigo = :cia_codigo")
                .sql("   and loc_codigo = :loc_codigo")
                .sql("   and tdo_codigo = :tdo_codigo")
                .sql("   and fac_codigo = :fac_codigo")
                .bind("fac_ncf", n.ncf)
                .bind("fac_concepto", QString("ESTE NCF sustituye el " + anterior))
                .bind("cia_codigo", gs_cia_codigo)
                .bind("loc_codigo", loc_codigo)
                .bind("tdo_codigo", f.str("tdo_codigo"))
                .bind("fac_codigo", f.integer("fac_codigo"))
                .exec();
            // Logged through the same connection as the update, with the old number read before it
            // was overwritten.
            RegistrarProcesoEjecutado(c, QStringLiteral("actualizancf"), f.str("tdo_codigo"),
                                      QString::number(f.integer("fac_codigo")),
                                      "NCF anterior " + anterior + ", nuevo " + n.ncf, false);
            if (avance) avance(++hechos, total);
        }
        t.commit();
    } catch (const db::Error& e) {
        // Progress returns to zero because none of the invoices counted so far stays changed.
        if (avance) avance(0, total);
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return false;
    }
    ui::informar(QStringLiteral("Proceso completado correctamente."));
    if (!advertencia.isEmpty()) ui::advertir(advertencia);
    return true;
}
