#include "ledger/generacioncomun.h"

#include <QMap>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/diario.h"
#include "ledger/generacion.h"
#include "ledger/indicadores.h"
#include "ledger/lineascontables.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

struct Grupo {
    GrupoComun grupo;
    QString cdi;
    QString palabra;
    QString modulo;  // the view's module column
    QString tabla;   // the table marked
    QList<int> items;
};

const QList<Grupo>& grupos()
{
    static const QList<Grupo> g = {
        {GrupoComun::Bancos,
         "EBCO",
         "BANCOS",
         modulo_contable::kBancos,
         "bancos_detalle_contable",
         {0, 1, 2, 3}},
        {GrupoComun::Cxp,
         "ECXP",
         "CUENTAS POR PAGAR",
         modulo_contable::kCxp,
         "transacciones_cxp_det_contable",
         {4, 5, 6}},
        {GrupoComun::Facturacion,
         "EFAC",
         "FACTURACION",
         modulo_contable::kFacturacion,
         "facturas_detalle_contable",
         {7}},
        {GrupoComun::Cxc,
         "ECXC",
         "CUENTAS POR COBRAR",
         modulo_contable::kCxc,
         "transacciones_cxc_contable",
         {8, 9, 10}},
        {GrupoComun::Inventario,
         "EINV",
         "INVENTARIO",
         modulo_contable::kInventario,
         "transacciones_inv_contable",
         {11, 12, 13}},
        {GrupoComun::Caja,
         "ECAJ",
         "CAJA",
         modulo_contable::kCaja,
         "desembolsos_caja_dcontable",
         {14}},
    };
    return g;
}

const Grupo& grupo(GrupoComun g)
{
    for (const Grupo& x : grupos())
        if (x.grupo == g) return x;
    return grupos().first();
}

// The kinds (or bank transaction types) an item selects.
QStringList tiposItem(int item)
{
    switch (item) {
        case 0:
            return {"CHK", "TRA"};
        case 1:
            return {"DPT"};
        case 2:
            return {"CRE"};  // "Debitos (Banco)": the bank's credits to the account
        case 3:
            return {"DEB"};
        case 4:
            return {"CO"};
        case 5:
            return {"ND"};
        case 6:
            return {"NC"};
        case 8:
            return {"RI"};
        case 9:
            return {"ND"};
        case 10:
            return {"NC"};
        case 11:
            return {"CO", "DC"};
        case 12:
            return {"AJ"};
        case 13:
            return {"TR"};
        default:
            return {};
    }
}

QString lista(db::Query& q, const QString& prefijo, const QStringList& valores)
{
    QStringList nombres;
    for (int i = 0; i < valores.size(); ++i) {
        const QString n = prefijo + QString::number(i);
        nombres << ":" + n;
        q.bind(n, valores[i]);
    }
    return "(" + nombres.join(", ") + ")";
}

// Where a group's condition reads its columns: the auxiliary view under alias v, or one module
// table's lines under alias l (the branch's own columns; a column the branch lacks is the
// view's constant for it).
struct Columnas {
    const RamaDetalleAuxiliar* rama = nullptr;  // null: the view

    QString operator()(const QString& vista) const
    {
        if (!rama) return "v." + vista;
        const TablaLineasContables& t = TablaLineas(rama->tabla);
        const auto deLinea = [](const QString& c) -> QString {
            return c.isEmpty() ? QStringLiteral("null") : "l." + c;
        };
        if (vista == "fecha") return "l." + t.fecha;
        if (vista == "tdo_codigo") return "l." + rama->tipo;
        if (vista == "caj_codigo")
            return rama->caja.isEmpty() ? QStringLiteral("''") : "l." + rama->caja;
        if (vista == "ban_codigo") return deLinea(rama->banco);
        if (vista == "cta_numero") return deLinea(rama->cuenta);
        if (vista == "bat_tipo") return deLinea(rama->tipoBanco);
        return "l." + vista;
    }
    // The line's document type touches the module ("cxc", "cxp"); through the view, its flag.
    QString afecta(const QString& modulo) const
    {
        if (!rama) return "v.afecta_" + modulo + " = 'S'";
        return (*this)("tdo_codigo") +
               " in (select a.tdo_codigo from tipos_documentos a where a.cia_codigo = :cia"
               " and a.tdo_afecta_" + modulo + " = 'S')";
    }
};

// The one condition of a group's lines: every value bound. On the view, the lines of posted
// documents neither taken nor annulled; on the module table, only the group's own part (the
// claim adds those rules on the table itself).
void condicionGrupo(db::Query& q, const Grupo& g, const CriterioGeneracionComun& k,
                    const QString& loc, const QDate& desde, const QDate& hasta,
                    const Columnas& v = {})
{
    QStringList tipos;
    for (int item : g.items)
        if (k.modulos.contains(item))
            for (const QString& t : tiposItem(item))
                if (!tipos.contains(t)) tipos << t;

    if (!v.rama)
        q.sql(" where v.modulo = :modulo").bind("modulo", g.modulo);
    else
        q.sql(" where 1 = 1");
    q.sql("   and " + v("cia_codigo") + " = :cia and " + v("loc_codigo") + " = :loc")
        .sql("   and " + v("fecha") + " >= :desde and " + v("fecha") + " < :hasta")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("desde", desde)
        .bind("hasta", hasta.addDays(1));
    if (!v.rama)
        q.sql("   and coalesce(v.estado, 'P') <> 'G' and coalesce(v.estado, 'P') <> 'R'")
            .sql("   and coalesce(v.trs_estado, 'P') = 'A'");
    const QString tiposCia =
        "select t.tdo_codigo from tipos_documentos t where t.cia_codigo = :cia";
    const QString tdo = v("tdo_codigo");
    switch (g.grupo) {
        case GrupoComun::Bancos:
            q.sql("   and " + v("bat_tipo") + " in " + lista(q, "tipo", tipos));
            if (!k.ban_codigo.trimmed().isEmpty())
                q.sql("   and " + v("ban_codigo") + " = :ban")
                    .bind("ban", k.ban_codigo.trimmed().toUpper());
            if (!k.cta_numero.trimmed().isEmpty())
                q.sql("   and " + v("cta_numero") + " = :cta").bind("cta", k.cta_numero.trimmed());
            break;
        case GrupoComun::Cxp: {
            // Whatever the type's stock flag: no writer of the payables lines moves stock (a
            // reception books its stock through the inventory lines), and the type screens store
            // the flag ticked on types that never move any.
            // The payables window takes any type that affects payables, such as a purchase
            // returns' type: a document of a kind other than a charge or a note moves the
            // payable all the same, and goes with the notes of its side.
            QStringList lados;
            if (k.modulos.contains(5)) lados << "D";
            if (k.modulos.contains(6)) lados << "C";
            q.sql("   and " + v.afecta("cxp"))
                .sql("   and " + tdo + " in (" + tiposCia)
                .sql("        and (t.tdo_tipo in " + lista(q, "tipo", tipos));
            if (!lados.isEmpty())
                q.sql("             or (coalesce(t.tdo_tipo, '') not in ('CO', 'ND', 'NC')")
                    .sql("                 and t.tdo_debito_credito in " + lista(q, "lado", lados) + ")");
            q.sql("       ))");
            break;
        }
        case GrupoComun::Facturacion:
            q.sql("   and (" + tdo + " in (" + tiposCia)
                .sql("         and t.tdo_tipo = 'FT' and t.tdo_debito_credito = 'D')")
                .sql("        or (" + tdo + " in (" + tiposCia)
                .sql("              and t.tdo_tipo = 'DV' and t.tdo_debito_credito = 'C')")
                .sql("            and coalesce(" + v("caj_codigo") + ", '') = ''))");
            break;
        case GrupoComun::Cxc:
            q.sql("   and " + v.afecta("cxc"))
                .sql("   and (" + tdo + " in (" + tiposCia + " and t.tdo_tipo in " +
                     lista(q, "tipo", tipos.isEmpty() ? QStringList{QString()} : tipos) + ")");
            if (k.modulos.contains(8))
                q.sql("        or " + tdo + " in (" + tiposCia)
                    .sql("             and t.tdo_tipo = 'FT' and t.tdo_debito_credito = 'C')");
            // A receivable document that charges the customer with lines of its own (a financed
            // sale's document in the company that finances it, a charge typed in receivables):
            // an invoice books its lines apart, so these are the receivables' to book.
            if (k.modulos.contains(9))
                q.sql("        or " + tdo + " in (" + tiposCia)
                    .sql("             and t.tdo_tipo = 'FT' and t.tdo_debito_credito = 'D')");
            // And a return's credit document with lines of its own (what a return credits of
            // the instalments its sale left in the company that finances it): a return books
            // its lines apart where it is made.
            if (k.modulos.contains(10))
                q.sql("        or " + tdo + " in (" + tiposCia)
                    .sql("             and t.tdo_tipo = 'DV' and t.tdo_debito_credito = 'C')");
            // Payment agreements book what they add to or forgive of the receivable.
            q.sql("        or " + tdo + " in (select p.tdo_acuerdo_pago from parametros_cxc p")
                .sql("             where p.cia_codigo = :cia)");
            q.sql("       )");
            break;
        case GrupoComun::Inventario:
            q.sql("   and (" + tdo + " in (" + tiposCia)
                .sql("        and t.tdo_afecta_existencia = 'S'")
                .sql("        and t.tdo_tipo in " + lista(q, "tipo", tipos) + ")");
            // A delivery note, and an invoice's own stock transaction, book only what the last
            // units of a row were worth beyond what the invoice booked for them: an adjustment of
            // the stock's value.
            if (k.modulos.contains(12))
                q.sql("        or " + tdo + " in (select p.par_tdo_codigo_conduces from parametros_fac p")
                    .sql("             where p.cia_codigo = :cia)")
                    .sql("        or " + tdo + " in (" + tiposCia + " and t.tdo_tipo = 'FT')");
            q.sql("       )");
            break;
        case GrupoComun::Caja:
            q.sql("   and coalesce(" + v("caj_codigo") + ", 'N') <> ''");
            break;
    }
}

bool grupoElegido(const Grupo& g, const CriterioGeneracionComun& k)
{
    for (int item : g.items)
        if (k.modulos.contains(item)) return true;
    return false;
}

void crearCodigoDiario(db::Connection& c, const QString& cdi, const QString& loc)
{
    if (!ExisteCodigoDiario(c, cdi)) {
        db::Query q(c);
        q.sql("insert into codigos_diario (cia_codigo, cdi_codigo, cdi_descripcion, cdi_estado)")
            .sql("values (:cia, :cdi, :cdi, 'A')")
            .bind("cia", gs_cia_codigo)
            .bind("cdi", cdi)
            .exec();
    }
    db::Query l(c);
    l.sql("select 1 as hay from codigos_diario_localidad")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and cdi_codigo = :cdi")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("cdi", cdi)
        .open();
    if (l.isEmpty()) {
        db::Query i(c);
        i.sql("insert into codigos_diario_localidad")
            .sql("  (cia_codigo, loc_codigo, cdi_codigo, cdl_secuencia, loc_descripcion)")
            .sql("values (:cia, :loc, :cdi, 0, :loc)")
            .bind("cia", gs_cia_codigo)
            .bind("loc", loc)
            .bind("cdi", cdi)
            .exec();
    }
}

// The location's open period holding the day, or the run stops.
PeriodoContable periodoLocalidad(db::Connection& c, const QString& loc, const QDate& dia)
{
    db::Query q(c);
    q.sql("select pfi_ano, dpf_codigo from periodo_fiscal_localidad")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and dpf_fecha_inicio <= :dia and dpf_fecha_fin >= :dia and dpf_estado = 'A'")
        .sql(" order by pfi_ano, dpf_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("dia", dia)
        .open();
    if (q.isEmpty()) throw Rechazo(kPeriodoLocalidadNoEncontrado);
    PeriodoContable p;
    p.pfi_ano = q.toInt("pfi_ano");
    p.dpf_codigo = q.toInt("dpf_codigo");
    return p;
}

// The journal code at the location, created on first use, and the entry's number.
qint64 numeroEntrada(db::Connection& c, const Grupo& g, const QString& loc)
{
    crearCodigoDiario(c, g.cdi, loc);
    return SiguienteNumeroEntrada(c, g.cdi, loc);
}

// Claims the group's free lines for the entry in one statement on the module's own line table,
// each line's document read by its key. A line saved after it stays free for the next run; a
// line another entry took first is no longer free and is left out, so what the entry sums is
// exactly what it marked.
void tomarLineas(db::Connection& c, const Grupo& g, const CriterioGeneracionComun& k,
                 const QString& loc, const QDate& desde, const QDate& hasta, qint64 numero)
{
    // PostgreSQL estimates the claim far above the rows it reads and would compile it, which
    // costs more than running it.
    if (c.dialect().isPostgres()) db::Query(c, "set local jit = off").exec();
    db::Query q(c);
    q.sql("update " + g.tabla + " as l set " + AsignacionLineaTomada(g.tabla));
    condicionGrupo(q, g, k, loc, desde, hasta, Columnas{&RamaDeTabla(g.tabla)});
    q.sql("   and " + CondicionLineaLibre(g.tabla, "l"))
        .sql("   and " + CondicionDocumentoPosteado(g.tabla))
        .bind("cdi", g.cdi)
        .bind("dig", numero)
        .exec();
}

// The sums by account (cat_codigo, cat_descripcion, debito, credito) as the grid shows them:
// debit lines first, then credit lines, each in account order; the sides never netted.
ResumenGrupoComun resumenDeSumas(db::Query& q, const QString& loc)
{
    struct Suma {
        QString descripcion;
        double debito = 0;
        double credito = 0;
    };
    QMap<QString, Suma> sumas;
    for (const db::Row& f : q.rows()) {
        Suma& s = sumas[f.str("cat_codigo").trimmed()];
        s.descripcion = f.str("cat_descripcion").trimmed();
        s.debito += f.dbl("debito");
        s.credito += f.dbl("credito");
    }
    // Each account's sum and the totals in whole cents: near the ledger's limit a peso double
    // holds cents only to a fifth of one, and adding such figures drifts by a cent.
    ResumenGrupoComun r;
    qint64 debito = 0, credito = 0;
    for (auto it = sumas.cbegin(); it != sumas.cend(); ++it) {
        const qint64 d = num::centavos(it->debito);
        if (d > 0) {
            r.filas << FilaComun{loc, it.key(), it->descripcion, d / 100.0, 0};
            debito += d;
        }
    }
    for (auto it = sumas.cbegin(); it != sumas.cend(); ++it) {
        const qint64 cr = num::centavos(it->credito);
        if (cr > 0) {
            r.filas << FilaComun{loc, it.key(), it->descripcion, 0, cr / 100.0};
            credito += cr;
        }
    }
    r.debito = debito / 100.0;
    r.credito = credito / 100.0;
    return r;
}

// The lines the entry claimed, summed by account on the server.
ResumenGrupoComun resumenTomado(db::Connection& c, const Grupo& g, const QString& loc,
                                qint64 numero)
{
    const TablaLineasContables& t = TablaLineas(g.tabla);
    const auto [debito, credito] = ColumnasMontoLineas(g.tabla);
    db::Query q(c);
    // Summed first, so each account's description is looked up once.
    q.sql("select s.cat_codigo, cat.cat_descripcion, s.debito, s.credito")
        .sql("  from (select l.cia_codigo, l.cat_codigo, sum(l." + debito + ") as debito,")
        .sql("               sum(l." + credito + ") as credito")
        .sql("          from " + g.tabla + " l")
        .sql("         where l.cia_codigo = :cia and l.loc_codigo = :loc")
        .sql("           and l.cdi_codigo = :cdi and l.dig_codigo = :dig")
        .sql("           and l." + t.estado + " = 'G'")
        .sql("         group by l.cia_codigo, l.cat_codigo) s")
        .sql("  left join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = s.cia_codigo and cat.cat_codigo = s.cat_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("cdi", g.cdi)
        .bind("dig", numero)
        .open();
    return resumenDeSumas(q, loc);
}

void escribirEntrada(db::Connection& c, const Grupo& g, const QString& loc, const QDate& fecha,
                     qint64 numero, const ResumenGrupoComun& r)
{
    const PeriodoContable p = periodoLocalidad(c, loc, fecha);
    db::Query h(c);
    h.sql("insert into diario_general (cia_codigo, loc_codigo, cdi_codigo, dig_codigo, dig_fecha,")
        .sql("  pfi_ano, dpf_codigo, dig_concepto, dig_total_debito, dig_total_credito,")
        .sql("  dig_estado, dig_indicador_auxiliar, usr_codigo_add, dig_fecha_add)")
        .sql("values (:cia, :loc, :cdi, :dig, :fecha, :ano, :periodo, :concepto, :debito,")
        .sql("  :credito, 'P', 'S', :usr, :hoy)")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("cdi", g.cdi)
        .bind("dig", numero)
        .bind("fecha", fecha)
        .bind("ano", p.pfi_ano)
        .bind("periodo", p.dpf_codigo)
        .bind("concepto", QString("Generada desde el módulo de " + g.palabra))
        .bind("debito", r.debito)
        .bind("credito", r.credito)
        .bind("usr", gs_usr_codigo)
        .bind("hoy", QDate::currentDate())
        .exec();
    const DestinoLineasDiario destino{
        loc, g.cdi, numero, fecha, p.pfi_ano, p.dpf_codigo, QStringLiteral("P")};
    for (int i = 0; i < r.filas.size(); ++i)
        InsertarLineaDiario(c, destino, i + 1, r.filas[i].cat_codigo, QStringLiteral(""),
                            r.filas[i].debito, r.filas[i].credito);
    MarcarDocumentosDeEntrada(c, g.tabla, loc, g.cdi, numero);
}

}  // namespace

const QStringList& ModulosGeneracionComun()
{
    static const QStringList m = {"Cheques",
                                  "Depósitos",
                                  "Debitos (Banco)",
                                  "Créditos (Banco)",
                                  "Facturas Suplidores",
                                  "Notas Débitos Suplidores",
                                  "Notas Créditos Suplidores",
                                  "Facturas,Devoluciones(FT)",
                                  "Recibos de Ingresos",
                                  "Notas Débitos Clientes",
                                  "Notas Créditos Clientes",
                                  "Compras",
                                  "Ajustes",
                                  "Transferencias Inventario",
                                  "Caja",
                                  "Activos Fijos",
                                  "Nómina"};
    return m;
}

QString TextoGrupoNoGenerado(const GrupoNoGenerado& g)
{
    const QString grupo = g.loc_codigo + " - " + g.cdi_codigo + " no generada: ";
    if (g.motivo == MotivoNoGenerado::SinLineas)
        return grupo + "no hay líneas contables sin generar de documentos actualizados en el mes.";
    return grupo + "débitos y créditos no cuadran (diferencia " +
           num::formatear(g.diferencia, "#,0.00") + ").";
}

QString CodigoDiarioGrupo(GrupoComun g)
{
    return grupo(g).cdi;
}
QString PalabraModuloGrupo(GrupoComun g)
{
    return grupo(g).palabra;
}

QPair<QDate, QDate> ValidarMesGeneracionComun(db::Connection& c, const CriterioGeneracionComun& k)
{
    if (k.ano.trimmed().isEmpty()) throw Rechazo("Debe especificar un año.");
    if (k.mes < 1 || k.mes > 12) throw Rechazo("Debe especificar un mes.");
    if (!k.cta_numero.trimmed().isEmpty() && k.ban_codigo.trimmed().isEmpty())
        throw Rechazo("Debe especificar un banco.");
    bool ok = false;
    const int ano = k.ano.trimmed().toInt(&ok);
    if (!ok) throw Rechazo(kPeriodoNoEncontrado);
    ValidarPeriodoFiscal(c, k.ano, QString::number(k.mes));
    const auto p = PeriodoCompania(c, ano, k.mes);
    if (!p || !p->inicio.isValid() || !p->fin.isValid()) throw Rechazo(kPeriodoNoEncontrado);
    return {p->inicio, p->fin};
}

ResumenGrupoComun ResumirGrupoComun(db::Connection& c, GrupoComun gc,
                                    const CriterioGeneracionComun& k, const QString& loc_codigo,
                                    const QDate& desde, const QDate& hasta)
{
    const Grupo& g = grupo(gc);
    db::Query q(c);
    q.sql("select v.cat_codigo, max(v.cat_descripcion) as cat_descripcion,")
        .sql("       sum(v.debito) as debito, sum(v.credito) as credito")
        .sql("  from viewdetalle_contable_auxiliar v");
    condicionGrupo(q, g, k, loc_codigo, desde, hasta);
    q.sql(" group by v.cat_codigo").open();
    return resumenDeSumas(q, loc_codigo);
}

void GenerarEntradasComunes(db::Connection& c, const CriterioGeneracionComun& k,
                            ResultadoGeneracionComun& r)
{
    const auto [desde, hasta] = ValidarMesGeneracionComun(c, k);
    for (const QString& loc : k.localidades) {
        for (const Grupo& g : grupos()) {
            if (!grupoElegido(g, k)) continue;
            // The number first, then the claim: a group that is not written rolls both back.
            db::Transaction t(c);
            const qint64 numero = numeroEntrada(c, g, loc);
            tomarLineas(c, g, k, loc, desde, hasta, numero);
            r.ultimo = resumenTomado(c, g, loc, numero);
            const qint64 d = qRound64(r.ultimo.debito * 100);
            const qint64 cr = qRound64(r.ultimo.credito * 100);
            if (d <= 0 || d != cr) {
                r.noGenerados << GrupoNoGenerado{
                    loc, g.cdi, num::redondearMonto(r.ultimo.debito - r.ultimo.credito),
                    d <= 0 && cr <= 0 ? MotivoNoGenerado::SinLineas : MotivoNoGenerado::Descuadre};
                continue;
            }
            escribirEntrada(c, g, loc, hasta, numero, r.ultimo);
            t.commit();
            r.entradas << EntradaComun{loc, g.cdi, numero};
        }
    }
}
