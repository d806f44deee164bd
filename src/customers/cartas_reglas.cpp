/*
 * Prepares letters from RTF templates and an invoice's data. LeerFacturaCarta supplies the
 * customer, net and article text; LlenarCarta later takes the request, reads the instalments
 * again, finds the template, checks the balance and passes the pairs built by ValoresCarta to the
 * RTF filler. Invoice queries depend on the global working company and location, so those must be
 * set first. Refusals travel as Rechazo exceptions. The last two functions attach the checks that
 * run before a template or variable is saved.
 */
#include "customers/cartas_reglas.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/office/plantillartf.h"

namespace {

// A balance at or below it is rounding left over, not a debt.
constexpr double kBalanceMinimo = 0.5;

}  // namespace

QString ResolverPlantillaCarta(const QString& ubicacion, const QString& carpetaPlantillas)
{
    QString ruta = ubicacion.trimmed();
    // Qt separates folders with "/", and outside Windows a backslash would count as part of the
    // file name.
    ruta.replace('\\', '/');
    const QDir carpeta(carpetaPlantillas);
    // Outside Windows isAbsolutePath does not recognise a drive letter, hence the second test.
    // "C:\cartas\aviso.rtf" is thus a full path everywhere and resolves to aviso.rtf directly in
    // the templates folder.
    const bool completa = QDir::isAbsolutePath(ruta) ||
                          (ruta.size() > 1 && ruta.at(1) == ':');  // a drive letter
    if (completa) return carpeta.filePath(QFileInfo(ruta).fileName());
    // cleanPath resolves ".." before the comparison below: with the folder /base/template,
    // "../x.rtf" becomes /base/x.rtf and is refused, while "avisos/x.rtf" stays inside.
    const QString limpia = QDir::cleanPath(carpeta.absoluteFilePath(ruta));
    const QString raiz = QDir::cleanPath(carpeta.absolutePath());
    // The added "/" keeps a sibling such as /base/template2 from matching the prefix.
    if (ruta.isEmpty() || !limpia.startsWith(raiz + "/")) throw Rechazo(kPlantillaFueraDeCarpeta);
    return limpia;
}

// The total takes in every instalment, due or not, while the overdue sum skips rounding remains.
// Past-due balances of 0.40 and 1000 give balance 1000.40, vencido 1000 and one overdue
// instalment.
VencidoCarta CalcularVencidoCarta(const QList<db::Row>& cuotas, const QDate& fecha)
{
    VencidoCarta v;
    for (const db::Row& r : cuotas) {
        const double balance = r.dbl("cxc_balance");
        v.balance += balance;
        const QDate vence = r.date("cxc_fecha_vence");
        // An invalid QDate sorts before any valid one, so without isValid an instalment lacking a
        // due date would count as overdue. One due on the letter's own date is not overdue yet.
        if (vence.isValid() && fecha > vence && balance > kBalanceMinimo) {
            v.vencido += balance;
            ++v.cuotasVencidas;
        }
    }
    return v;
}

// Tests the whole balance, not the overdue part: three instalments of 0.30 have nothing overdue,
// yet their 0.90 refuses an "N" template. Any mark other than "N", blank included, prints.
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
    // Follows the last CR LF, so the full stop stands on a line of its own; an empty list stays
    // empty.
    if (!texto.isEmpty()) texto += ".";
    return texto;
}

// A reserved word ignores the variable's own name and uses fixed placeholders; only the column
// case keeps the registered name.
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
            // The longer placeholder goes before its prefix, here and for month, year and overdue
            // amount. Replacing in list order with "@dia" first would turn "@diaenletras" into
            // "05enletras" on the 5th.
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
            // With no instalment rows the column name cannot be checked, so the placeholder is
            // filled with empty text instead of being refused.
            valores.append({variable, d.primeraCuota.isEmpty() ? QString()
                                                               : d.primeraCuota.str(clave).trimmed()});
        }
    }
    // Added whatever the registered variables are, so the memo needs no row of its own.
    valores.append({"@descripcionadicional", d.comentario});
    return valores;
}

// The order by cxc_item matters: callers take the first row as the first instalment, for the
// customer code and for column variables.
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

// Only missing instalments refuse the invoice. A missing customer row leaves the name empty, and a
// missing facturas_desglose row leaves the net at 0.
FacturaCarta LeerFacturaCarta(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    const QList<db::Row> cuotas = LeerCuotasFactura(c, tdo_codigo, numero);
    if (cuotas.isEmpty()) throw Rechazo(kFacturaNoEncontrada);
    FacturaCarta f;
    f.cliente = cuotas.first().str("clt_codigo").trimmed();
    db::Query clt(c);
    clt.sql("select clt_nombres, clt_apellidos from clientes")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", f.cliente)
        .open();
    // The outer trim removes the joining space when either name is blank.
    if (!clt.isEmpty())
        f.nombreCliente =
            QString(clt.str("clt_nombres").trimmed() + " " + clt.str("clt_apellidos").trimmed())
                .trimmed();
    db::Query neto(c);
    neto.sql("select fac_neto from facturas_desglose")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    if (!neto.isEmpty()) f.neto = neto.dbl("fac_neto");
    db::Query lineas(c);
    lineas.sql("select dfa_cantidad, art_descripcion, dfa_precio_itbis from vwfacturas_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :num")
        .sql(" order by dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    QList<ArticuloCarta> articulos;
    for (const db::Row& r : lineas.rows())
        articulos.append({r.dbl("dfa_cantidad"), r.str("art_descripcion"), r.dbl("dfa_precio_itbis")});
    f.articulos = TextoArticulosCarta(articulos);
    return f;
}

QByteArray LlenarCarta(db::Connection& c, const PedidoCarta& p, const QString& carpetaBase)
{
    // Read again here, so the balance check uses the stored instalments at printing time. No rows
    // means balance 0, which passes.
    const QList<db::Row> cuotas = LeerCuotasFactura(c, p.tdo_codigo, p.numero);
    const VencidoCarta vencido = CalcularVencidoCarta(cuotas, p.fecha);
    QString ruta;
    try {
        ruta = ResolverPlantillaCarta(p.ubicacion, QDir(carpetaBase).filePath(kCarpetaPlantillasCartas));
    } catch (const Rechazo& e) {
        throw Rechazo(kCartaProcesoCancelado + e.text());
    }
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        // The full path goes only to the log; the user sees just the file name.
        qWarning() << "carta:" << ruta << archivo.errorString();
        throw Rechazo(kCartaProcesoCancelado + "No se pudo leer la plantilla " +
                      QFileInfo(ruta).fileName());
    }
    const QByteArray plantilla = archivo.readAll();
    // Comes after the template is read, so an unreadable template is reported before a pending
    // balance.
    if (!PuedeImprimirCarta(vencido.balance, p.imprimirBalancePendiente))
        throw Rechazo(kCartaConBalance);
    DatosCarta d;
    d.montoFacturado = p.montoFacturado;
    d.fecha = p.fecha;
    d.vencido = vencido;
    d.articulos = p.articulos;
    // Both line endings are accepted and rewritten: "a", line feed, "b" becomes two lines, each
    // ending in CR LF. Without the blank test an empty memo would still add one CR LF.
    if (!p.comentario.trimmed().isEmpty())
        for (const QString& linea : p.comentario.split(QRegularExpression("\\r?\\n")))
            d.comentario += linea + "\r\n";
    if (!cuotas.isEmpty()) d.primeraCuota = cuotas.first();
    return office::llenarPlantillaRtf(plantilla, ValoresCarta(LeerVariablesCartas(c), d));
}

void AplicarReglasDocumentosExternos(db::TableDataset& t)
{
    t.setDefault("imprimir_balance_pendiente", "S");
    t.field("imprimir_balance_pendiente", db::FieldKind::Text, 1).asUpper();
    db::chain(t.beforePost, [](db::TableDataset& d) {
        if (d.str("nombre").trimmed().isEmpty()) throw Rechazo(kFaltaNombreDocumento);
        // Blank or any other mark is stored as "S", so saved rows hold only "S" or "N".
        if (d.str("imprimir_balance_pendiente").trimmed() != "N")
            d.setValue("imprimir_balance_pendiente", "S");
        // A null or 0 id marks a new template; other ids stay untouched. An empty table gives 1,
        // and a highest id of 7 gives 8.
        if (d.value("id").isNull() || d.integer("id") == 0) {
            db::Query q(d.connection(), "select coalesce(max(id), 0) + 1 as id from documento_externo");
            d.setValue("id", q.open().integer("id"));
        }
    });
}

void AplicarReglasVariablesCartas(db::TableDataset& t)
{
    db::chain(t.beforePost, [](db::TableDataset& d) {
        if (d.str("variable").trimmed().isEmpty()) throw Rechazo(kFaltaVariable);
    });
}
