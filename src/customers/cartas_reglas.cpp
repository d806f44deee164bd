#include "customers/cartas_reglas.h"

#include <QDir>
#include <QFileInfo>

#include "core/errores.h"
#include "core/globals.h"
#include "core/textos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// A balance at or below it is rounding left over, not a debt.
constexpr double kBalanceMinimo = 0.5;

}  // namespace

QString ResolverPlantillaCarta(const QString& ubicacion, const QString& carpetaPlantillas)
{
    QString ruta = ubicacion.trimmed();
    ruta.replace('\\', '/');
    const QDir carpeta(carpetaPlantillas);
    const bool completa = QDir::isAbsolutePath(ruta) ||
                          (ruta.size() > 1 && ruta.at(1) == ':');  // a drive letter
    if (completa) return carpeta.filePath(QFileInfo(ruta).fileName());
    const QString limpia = QDir::cleanPath(carpeta.absoluteFilePath(ruta));
    const QString raiz = QDir::cleanPath(carpeta.absolutePath());
    if (ruta.isEmpty() || !limpia.startsWith(raiz + "/")) throw Rechazo(kPlantillaFueraDeCarpeta);
    return limpia;
}

VencidoCarta CalcularVencidoCarta(const QList<db::Row>& cuotas, const QDate& fecha)
{
    VencidoCarta v;
    for (const db::Row& r : cuotas) {
        const double balance = r.dbl("cxc_balance");
        v.balance += balance;
        const QDate vence = r.date("cxc_fecha_vence");
        if (vence.isValid() && fecha > vence && balance > kBalanceMinimo) {
            v.vencido += balance;
            ++v.cuotasVencidas;
        }
    }
    return v;
}

bool PuedeImprimirCarta(double balance, const QString& imprimirBalancePendiente)
{
    return !(balance > kBalanceMinimo && imprimirBalancePendiente.trimmed().toUpper() == "N");
}

QString TextoArticulosCarta(const QList<ArticuloCarta>& lineas)
{
    QString texto;
    for (int i = 0; i < lineas.size(); ++i) {
        const ArticuloCarta& l = lineas.at(i);
        texto += (i == 0 ? QStringLiteral("* ") : QStringLiteral("   * ")) +
                 FormatearNumero(l.cantidad, "#,0") + " - " + l.descripcion.trimmed() + " - " +
                 FormatearNumero(l.precio, "#,00.00") + "\r\n";
    }
    if (!texto.isEmpty()) texto += ".";
    return texto;
}

QList<QPair<QString, QString>> ValoresCarta(const QList<QPair<QString, QString>>& variables,
                                           const DatosCarta& d)
{
    QList<QPair<QString, QString>> valores;
    for (const auto& [variable, campoTal] : variables) {
        const QString campo = campoTal.trimmed();
        const QString clave = campo.toLower();
        if (campo.isEmpty()) continue;
        if (clave == "fac_neto") {
            valores.append({"@montofacturado", d.montoFacturado});
        } else if (clave == "dia") {
            valores.append({"@diaenletras", ConvertirNumeroALetras(d.fecha.day()).trimmed()});
            valores.append({"@dia", d.fecha.toString("dd")});
        } else if (clave == "mes") {
            valores.append({"@mesenletras", ObtenerNombreMes(d.fecha.month())});
            valores.append({"@mes", d.fecha.toString("MM")});
        } else if (clave == "ano") {
            valores.append({"@anoenletras", ConvertirNumeroALetras(d.fecha.year()).trimmed()});
            valores.append({"@ano", d.fecha.toString("yyyy")});
        } else if (clave == "montovencido") {
            valores.append(
                {"@montovencidoenletras", ConvertirNumeroALetras(d.vencido.vencido).trimmed()});
            valores.append({"@montovencido", FormatearNumero(d.vencido.vencido, "#,0.00")});
        } else if (clave == "cuotasvencidas") {
            valores.append({"@cuotasvencidas", FormatearNumero(d.vencido.cuotasVencidas, "#,0")});
        } else if (clave == "articulos") {
            valores.append({"@articulos", d.articulos});
        } else {
            // A column the instalment rows lack is a template defined wrong: it stops.
            if (!d.primeraCuota.isEmpty() && !d.primeraCuota.columnNames().contains(clave))
                throw Rechazo("Campo no encontrado: " + campo);
            valores.append({variable, d.primeraCuota.isEmpty() ? QString()
                                                               : d.primeraCuota.str(clave).trimmed()});
        }
    }
    valores.append({"@descripcionadicional", d.comentario});
    return valores;
}

QList<db::Row> LeerCuotasFactura(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    q.sql("select * from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :num")
        .sql(" order by cxc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

QList<db::Row> LeerDocumentosExternos(db::Connection& c)
{
    db::Query q(c, "select id, nombre, ubicacion, imprimir_balance_pendiente"
                   "  from documento_externo order by nombre");
    return q.open().rows();
}

QList<QPair<QString, QString>> LeerVariablesCartas(db::Connection& c)
{
    db::Query q(c, "select variable, campo from documento_externo_detalle order by variable");
    QList<QPair<QString, QString>> v;
    for (const db::Row& r : q.open().rows()) v.append({r.str("variable"), r.str("campo")});
    return v;
}
