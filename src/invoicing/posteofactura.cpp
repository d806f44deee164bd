#include "invoicing/posteofactura.h"

#include <QTime>
#include <algorithm>

#include "core/cuotasplan.h"
#include "core/filaclave.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/context/seguridad.h"
#include "core/textos.h"
#include "inventory/articulos_reglas.h"
#include "inventory/contableinventario.h"
#include "inventory/motorexistencias.h"
#include "invoicing/conduces_reglas.h"
#include "invoicing/contablefactura.h"
#include "invoicing/grabarfactura.h"
#include "platform/db/connection.h"
#include "platform/db/escalas.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "receivables/cxcfactura.h"

namespace {

QString mayusPosteo(const QString& s)
{
    return s.trimmed().toUpper();
}

// A column of a row that may not have been found (a company without parameters): empty then.
QString txt(const db::Row& r, const QString& columna)
{
    return r.isEmpty() ? QString() : r.str(columna);
}

struct Clave {
    QString tdo;
    qint64 fac = 0;
};

const char* const kWhereFactura =
    " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac";

void bindFactura(db::Query& q, const Clave& k)
{
    q.bind("cia", gs_cia_codigo).bind("loc", gs_loc_codigo).bind("tdo", k.tdo).bind("fac", k.fac);
}

db::Row leerFila(db::Connection& c, const QString& sql, const QVariantHash& parametros)
{
    db::Query q(c, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it) q.bind(it.key(), it.value());
    q.open();
    return q.isEmpty() ? db::Row() : q.row();
}

bool existeTabla(db::Connection& c, const QString& tabla)
{
    db::Query q(c, c.dialect().tableExistsSql());
    q.bind("table", tabla).open();
    return !q.isEmpty();
}

// Projects named in the invoice's order field, one per line, are closed with their open phases.
// Databases without the project tables have nothing to close: which tables there are is read
// with the rest of what the posting reads (proyectos, fases), before anything is written.
void cerrarProyectos(db::Connection& c, const QString& orden, const QDate& fecha, bool proyectos,
                     bool fases)
{
    if (orden.trimmed().isEmpty()) return;
    for (const QString& linea : orden.split('\n')) {
        bool numero = false;
        const qint64 codigo = linea.trimmed().toLongLong(&numero);
        // A line that is not a project number names nothing to close.
        if (!numero) continue;
        // The project itself, then its phases at this location not closed yet.
        for (const bool fase : {false, true}) {
            if (!(fase ? fases : proyectos)) continue;
            const QString hora = QTime::currentTime().toString("hh:mm");
            db::Query q(c);
            q.sql(fase ? "update projecto_fase set codigo_status_fase = 4,"
                       : "update projecto set codigo_status_projecto = 4,")
                .sql("       fecha_fin = :fecha, fecha_fin_estimada = :fechaestimada,")
                .sql("       hora_fin = :hora, hora_fin_estimada = :horaestimada")
                .sql(" where codigo_compania = :cia")
                .bind("fecha", fecha)
                .bind("fechaestimada", fecha)
                .bind("hora", hora)
                .bind("horaestimada", hora)
                .bind("cia", gs_cia_codigo)
                .bind("codigo", codigo);
            if (fase)
                q.sql("   and codigo_localidad = :loc and codigo_projecto = :codigo")
                    .sql("   and coalesce(codigo_status_fase, 0) <> 4")
                    .bind("loc", gs_loc_codigo);
            else
                q.sql("   and codigo_proyecto = :codigo");
            q.send();
        }
    }
}

PlanFinanciamiento leerPlan(db::Connection& c, const Clave& k)
{
    db::Query q(c);
    q.sql("select * from facturas_desglose").sql(kWhereFactura);
    bindFactura(q, k);
    q.open();
    PlanFinanciamiento p;
    if (q.isEmpty()) return p;
    p.cxc_tdo_codigo = q.str("cxc_tdo_codigo").trimmed();
    p.cxc_codigo = q.integer("cxc_codigo");
    p.anticipo = q.dbl("fac_anticipo");
    p.inicial = q.dbl("fac_inicial");
    p.inicialNoPagado = q.dbl("fac_inicial_no_pagado");
    p.completivo = q.dbl("fac_completivo_inicial");
    p.restante = q.dbl("fac_restante");
    p.cuotas = q.toInt("fac_cuotas") + q.toInt("fac_gracia");
    p.montoCuotas = q.dbl("fac_monto_cuotas");
    p.vencePrimeraCuota = q.date("fac_vence_pcuota");
    p.venceInicialNoPagado = q.date("fac_vence_inicial_npag");
    p.venceCompletivo = q.date("fac_vence_completivo");
    p.diaPago = q.toInt("fac_dia_pago");
    p.capital = q.dbl("fac_monto_capital");
    p.interes = q.dbl("fac_monto_interes");
    return p;
}

// A row's warehouse and article, the key of what merged pro-formas already took out.
QString almacenArticulo(const db::Row& r)
{
    return r.str("alm_codigo").trimmed() + '\x01' + r.str("art_codigo").trimmed();
}

}  // namespace

// Everything the posting of one invoice reads and decides before it writes: the refusals are
// all given while it is built, so that what is written after it (the rows that carry the
// invoice's number) needs no answer from the server.
struct PosteoPreparado {
    QString tdo;
    ResultadoPosteoFactura r;
    db::Row f;  // the header as stored
    QList<db::Row> lineas;
    CxcFactura d;
    bool creditoFiscal = false;
    bool salida = false;  // the goods leave stock
    QDateTime momento;    // of the inventory transaction
    QList<MovimientoVenta> movimientos;
    // What the ledger lines book for each movement's goods, in the invoice's currency.
    QList<double> costos;
    // Base quantities by warehouse and article already out of stock: the authorisations of the
    // pro-formas merged into the invoice released them.
    QHash<QString, double> yaFuera;
    QList<QVariantList> detalle;  // the inventory lines (kColumnasDetalle), without the number
    bool proyectos = false;
    bool fases = false;
    // Nothing is left to write but the rows that carry the number: no receivable document, no
    // second counter, no advance to settle. Otherwise the posting runs from the stored rows.
    bool soloNumerado = false;
};

// The receivable goes to the financing company, and that company's document gets its accounting
// lines whether the interest is disclosed or not: its instalments are its receivable either way
// (a fiscal-credit invoice stays home).
namespace {
bool cxcFinanciadaAfuera(const PosteoPreparado& a)
{
    return a.r.tresD && !a.creditoFiscal;
}
}  // namespace

// What a posting prepared before the number reads, sent without waiting for the answers so that
// they travel with the save's own reads: the lines' articles and the company's set-up, the
// header and lines taken from the rows the save is about to write.
struct LecturasPosteo {
    PosteoPreparado a;          // its header from the document
    QList<CamposFila> lineas;   // the document's lines
    std::unique_ptr<db::Query> maestros;
    std::unique_ptr<db::Query> preparativos;
    std::unique_ptr<db::Query> filas;  // the lines' stock rows, unlocked
};

namespace {

// The columns of an inventory line as the posting writes them.
const QStringList kColumnasDetalle{
    "cia_codigo",      "loc_codigo",         "tdo_codigo",      "dti_item",
    "dti_fecha",       "alm_codigo",         "tpi_codigo",      "art_codigo",
    "unm_codigo",      "dti_cantidad",       "dti_costo_unitario", "dti_costo_total",
    "dti_costo_neto",  "dti_monto_descuento", "dti_monto_itbis", "dti_estado",
    "tri_codigo"};

// The stock movements of the lines that move stock and their inventory lines, built from the
// lines; the conversions between units read once per pair.
void prepararSalida(db::Connection& c, PosteoPreparado& a, const QString& movimiento,
                    bool controlar, const ModoConduces& modo)
{
    // Stock rows are taken in key order, the same for every posting, so workstations posting
    // invoices over the same articles wait for each other instead of deadlocking.
    QList<db::Row> orden = a.lineas;
    std::stable_sort(orden.begin(), orden.end(), [](const db::Row& x, const db::Row& y) {
        const QString kx = x.str("alm_codigo") + '\x01' + x.str("art_codigo");
        const QString ky = y.str("alm_codigo") + '\x01' + y.str("art_codigo");
        return kx < ky;
    });
    QHash<QString, double> factores;  // by unit pair: each conversion read once
    for (const db::Row& l : orden) {
        if (mayusPosteo(l.str("dfa_despacho_conduce")) == "S" && modo.notasMuevenExistencia()) continue;
        const bool ensamblado = mayusPosteo(l.str("art_ind_ensamblado")) == "S";
        if (mayusPosteo(l.str("art_controla_existencia")) != "S" && !ensamblado) continue;
        const QString unmLinea = l.str("unm_factura").trimmed();
        const QString unmBase = l.str("unm_articulo").trimmed();
        double factor = 1;
        if (!unmLinea.isEmpty() && unmLinea.compare(unmBase, Qt::CaseInsensitive) != 0) {
            const QString par = unmLinea.toUpper() + '\x01' + unmBase.toUpper();
            auto hallado = factores.constFind(par);
            if (hallado == factores.cend())
                hallado = factores.insert(par, FactorConversion(c, unmLinea, unmBase));
            factor = *hallado;
            if (factor <= 0) throw ErrorMovimiento(kConversionesNoDefinidas);
        }
        double cantidad = CantidadEnBase(l.dbl("dfa_cantidad"), factor);
        double costoTotal = l.dbl("dfa_costo_total");
        auto fuera = a.yaFuera.find(almacenArticulo(l));
        if (fuera != a.yaFuera.end() && *fuera > 0) {
            const double tomada = std::min(*fuera, cantidad);
            *fuera -= tomada;
            if (cantidad > 0) costoTotal = num::redondearMonto(costoTotal * (cantidad - tomada) / cantidad);
            cantidad = CantidadEnBase(cantidad - tomada, 1);
            if (!(cantidad > 0)) continue;
        }
        a.movimientos << MovimientoVenta{.alm = l.str("alm_codigo").trimmed(),
                                         .art = l.str("art_codigo"),
                                         .movimiento = movimiento,
                                         .ado = true,
                                         .cantidad = cantidad,
                                         .controlar = controlar,
                                         .ensamblado = ensamblado};
        a.costos << costoTotal;
        // In the order of kColumnasDetalle, the number last.
        a.detalle << QVariantList{gs_cia_codigo,
                                  gs_loc_codigo,
                                  a.tdo,
                                  l.value("dfa_item"),
                                  l.value("dfa_fecha"),
                                  l.value("alm_codigo"),
                                  l.value("tpi_codigo"),
                                  l.value("art_codigo"),
                                  unmBase,
                                  cantidad,
                                  l.dbl("dfa_costo_unitario"),
                                  costoTotal,
                                  costoTotal,
                                  0.0,
                                  0.0,
                                  "A",
                                  QVariant()};
    }
}

// The inventory transaction under the invoice's key (its header even when no line moves stock)
// and its lines.
void escribirSalida(db::Connection& c, const PosteoPreparado& a, const QVariant& fac)
{
    GuardarFilaPorClave(c, "transacciones_inv",
                        {{"cia_codigo", gs_cia_codigo},
                         {"loc_codigo", gs_loc_codigo},
                         {"tdo_codigo", a.tdo},
                         {"tri_codigo", fac},
                         {"fecha_add", a.momento.date()},
                         {"hora_add", a.momento.time().toString("hh:mm:ss")},
                         {"tri_fecha", a.f.value("fac_fecha")},
                         {"alm_codigo", a.lineas.first().value("alm_codigo")},
                         {"tri_costo_bruto", a.f.dbl("fac_costo")},
                         {"tri_costo_neto", a.f.dbl("fac_costo")},
                         {"tri_estado", "A"}},
                        {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo"});
    QList<QVariantList> detalle = a.detalle;
    for (QVariantList& d : detalle) d.last() = fac;
    GuardarFilasPorClave(c, "transacciones_inv_detalle", kColumnasDetalle, detalle,
                         {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "dti_item"});
}

// The receivable amount of the invoice: its net, the part of its payment forms left on account
// for a type that breaks payments down, or what a financing plan leaves to instalments.
double montoCxc(db::Connection& c, const Clave& k, const db::Row& tipo, const db::Row& f,
                const PlanFinanciamiento& plan)
{
    if (mayusPosteo(tipo.str("tdo_afecta_pagares")) == "S") return plan.restante;
    if (mayusPosteo(tipo.str("tdo_presentar_desglose")) != "S") return f.dbl("fac_neto");
    db::Query p(c);
    p.sql("select coalesce(sum(p.fpa_monto), 0) as monto from facturas_formas_pago p")
        .sql("  join formas_pago fp on fp.cia_codigo = p.cia_codigo")
        .sql("   and fp.fpa_codigo = p.fpa_codigo")
        .sql(" where p.cia_codigo = :cia and p.loc_codigo = :loc and p.tdo_codigo = :tdo")
        .sql("   and p.fac_codigo = :fac and upper(fp.fpa_afecta_cxc) = 'S'")
        .sql("   and coalesce(p.fpa_estado, '') not in ('N', 'R')");
    bindFactura(p, k);
    p.open();
    return p.dbl("monto");
}

// The customer whose receivables carry the invoice: its reference customer when it has one.
QString clienteCxc(db::Connection& c, const QString& clt, bool* encontrado = nullptr)
{
    const db::Row cliente = leerFila(
        c, "select clt_referencia from clientes where cia_codigo = :cia and clt_codigo = :clt",
        {{"cia", gs_cia_codigo}, {"clt", clt}});
    if (encontrado) *encontrado = !cliente.isEmpty();
    if (!cliente.isEmpty() && !cliente.str("clt_referencia").trimmed().isEmpty())
        return cliente.str("clt_referencia").trimmed();
    return clt;
}

}  // namespace

CargoCliente CargoClienteFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo)
{
    const Clave k{tdo_codigo.trimmed(), fac_codigo};
    CargoCliente r;
    db::Query h(c);
    h.sql("select * from facturas").sql(kWhereFactura);
    bindFactura(h, k);
    h.open();
    const db::Row tipo = leerFila(c,
                                  "select * from tipos_documentos where cia_codigo = :cia"
                                  "   and tdo_codigo = :tdo",
                                  {{"cia", gs_cia_codigo}, {"tdo", k.tdo}});
    if (h.isEmpty() || tipo.isEmpty() || mayusPosteo(tipo.str("tdo_afecta_cxc")) != "S") return r;
    const db::Row f = h.row();
    PlanFinanciamiento plan;
    if (mayusPosteo(tipo.str("tdo_afecta_pagares")) == "S") plan = leerPlan(c, k);
    r.monto = std::max(0.0, montoCxc(c, k, tipo, f, plan));
    r.clt = clienteCxc(c, f.str("clt_codigo").trimmed());
    return r;
}

QString FaltaParaPostearFactura(db::Connection& c, const QString& cpa_codigo,
                                const QString& ncf_codigo, const QString& tdo_codigo,
                                bool* autorizar, QString* creditoFiscal)
{
    // All of it in one statement: one round trip.
    db::Query q(c);
    q.sql("select (select par_cob_codigo from parametros_cxc where cia_codigo = :cia")
        .sql("         limit 1) as cobrador,")
        .sql("       (select count(*) from condiciones_pago where cia_codigo = :cia")
        .sql("           and cpa_codigo = :cpa) as condiciones,")
        .sql("       (select count(*) from comprobantes_fiscales where cia_codigo = :cia")
        .sql("           and ncf_codigo = :ncf) as comprobantes,")
        .sql("       (select max(ncf_ind_credito_fiscal) from comprobantes_fiscales")
        .sql("         where cia_codigo = :cia and ncf_codigo = :ncf) as credito_fiscal,")
        .sql("       (select tdo_autorizar from tipos_documentos where cia_codigo = :cia")
        .sql("           and tdo_codigo = :tdo) as autorizar")
        .bind("cia", gs_cia_codigo)
        .bind("cpa", cpa_codigo.trimmed())
        .bind("ncf", ncf_codigo.trimmed())
        .bind("tdo", tdo_codigo.trimmed())
        .open();
    if (autorizar) *autorizar = mayusPosteo(q.str("autorizar")) == "S";
    if (creditoFiscal) *creditoFiscal = q.str("credito_fiscal").trimmed().toUpper();
    if (q.str("cobrador").trimmed().isEmpty()) return kSinCobradorDefecto;
    if (q.integer("condiciones") == 0) return kCondicionNoEncontrada;
    if (!ncf_codigo.trimmed().isEmpty() && q.integer("comprobantes") == 0)
        return kComprobanteNoEncontrado;
    return {};
}

namespace {

// What the posting of the invoice f reads of the company's set-up, in one statement: the
// invoicing and receivable parameters, the type, the NCF class, the reference type, the payment
// condition and the customer, and the server's moment; a column of a missing row reads null
// ("tipo", "comprobante", "condicion" and "cliente" tell whether theirs was found).
db::Query& consultaPreparativos(db::Query& q, const QString& tdo, const db::Row& f)
{
    const db::Connection& c = q.connection();
    q.sql("select pf.par_ind_tres_d, pf.par_desglozar_unm, pf.par_tdo_iniciales,")
        .sql("       pf.par_controlar_existencia_pos, pf.par_conduce_informativo,")
        .sql("       pf.par_sf_conduce, pc.par_cob_codigo, pc.tdo_nc, pc.tdo_nd,")
        .sql("       td.tdo_codigo as tipo, td.tdo_afecta_cxc, td.tdo_afecta_pagares,")
        .sql("       td.tdo_presentar_desglose, td.tdo_afecta_existencia, td.tdo_entrada_salida,")
        .sql("       cf.ncf_codigo as comprobante, cf.ncf_ind_credito_fiscal,")
        .sql("       tr.tdo_afecta_existencia as referencia_afecta_existencia,")
        .sql("       case when pr.prf_codigo is null then null")
        .sql("            else coalesce(pr.prf_indicador_autorizada, 'N') end as referencia_autorizada,")
        .sql("       cp.cpa_codigo as condicion, cp.cpa_dias,")
        .sql("       cl.clt_codigo as cliente, cl.clt_referencia,")
        .sql("       m.momento")
        .sql("  from (" + c.dialect().serverDateTimeSql() + ") m")
        .sql("  left join parametros_fac pf on pf.cia_codigo = :cia")
        .sql("  left join parametros_cxc pc on pc.cia_codigo = :cia")
        .sql("  left join tipos_documentos td on td.cia_codigo = :cia and td.tdo_codigo = :tdo")
        .sql("  left join comprobantes_fiscales cf on cf.cia_codigo = :cia and cf.ncf_codigo = :ncf")
        .sql("  left join tipos_documentos tr on tr.cia_codigo = :cia and tr.tdo_codigo = :ref")
        .sql("  left join prefacturas pr on pr.cia_codigo = :cia and pr.loc_codigo = :loc")
        .sql("   and pr.tdo_codigo = :ref and pr.prf_codigo = :refnum and tr.tdo_tipo = 'PF'")
        .sql("  left join condiciones_pago cp on cp.cia_codigo = :cia and cp.cpa_codigo = :cpa")
        .sql("  left join clientes cl on cl.cia_codigo = :cia and cl.clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo)
        .bind("ncf", txt(f, "ncf_codigo").trimmed())
        .bind("ref", txt(f, "tdo_codigo_referencia").trimmed())
        .bind("loc", gs_loc_codigo)
        .bind("refnum", qint64(ConvertirTextoANumero(txt(f, "fac_codigo_referencia"))))
        .bind("cpa", txt(f, "cpa_codigo").trimmed())
        .bind("clt", txt(f, "clt_codigo").trimmed());
    return q;
}

db::Row leerPreparativos(db::Connection& c, const QString& tdo, const db::Row& f)
{
    db::Query q(c);
    return consultaPreparativos(q, tdo, f).open().row();
}

// What the invoice's posting reads and checks, and the rows it will write, built without
// writing. leer hands the invoice's header and lines over. porNumero: the invoice's own rows are
// stored and may be read by its number; otherwise (a new invoice before its number is drawn)
// the posting is prepared only when nothing but numbered rows is left to write, and soloNumerado
// false leaves it to the posting from the stored rows.
void completarPosteo(db::Connection& c, PosteoPreparado& a, const db::Row& p, bool porNumero,
                     bool conAnticipos);

PosteoPreparado armarPosteo(db::Connection& c, const QString& tdo,
                            const std::function<void(PosteoPreparado&)>& leer, bool porNumero,
                            bool conAnticipos)
{
    PosteoPreparado a;
    a.tdo = tdo;
    leer(a);
    completarPosteo(c, a, leerPreparativos(c, tdo, a.f), porNumero, conAnticipos);
    return a;
}

// armarPosteo past its reads: a holds the invoice's header and lines, p what
// consultaPreparativos read.
void completarPosteo(db::Connection& c, PosteoPreparado& a, const db::Row& p, bool porNumero,
                     bool conAnticipos)
{
    const QString& tdo = a.tdo;
    const db::Row& f = a.f;

    ResultadoPosteoFactura& r = a.r;
    const bool tresD = mayusPosteo(p.str("par_ind_tres_d")) == "S";
    const bool desglozar = mayusPosteo(p.str("par_desglozar_unm")) == "S";
    const QString tdoIniciales = mayusPosteo(p.str("par_tdo_iniciales"));
    r.controlarExistencia = mayusPosteo(p.str("par_controlar_existencia_pos")) == "S";
    const ModoConduces modo{.informativo = mayusPosteo(p.str("par_conduce_informativo")) == "S",
                            .alFacturar = mayusPosteo(p.str("par_sf_conduce")) == "S"};
    if (tresD) {
        const CodigosExternos e = LeerCodigosExternos(c, gs_loc_codigo, true);
        r = {e.tresD, e.cia, e.loc, e.clt, r.controlarExistencia, {}};
    } else {
        r = {false, gs_cia_codigo, gs_loc_codigo, QString(), r.controlarExistencia, {}};
    }
    // A company not set up for posting refuses first.
    const QString cob = p.str("par_cob_codigo").trimmed();
    if (cob.isEmpty()) throw RechazoProceso(kSinCobradorDefecto);
    if (a.f.isEmpty()) throw RechazoProceso(kNoSePuedeActualizar);
    const Clave k{tdo, f.integer("fac_codigo")};

    const db::Row& tipo = p;
    if (tipo.isNull("tipo")) throw RechazoProceso(kNoSePuedeActualizar);
    if (a.lineas.isEmpty()) throw RechazoProceso(kNoSePuedeActualizar);
    // A line whose article has left the master would post the invoice without its goods leaving
    // stock: the posting is refused instead.
    for (const db::Row& linea : a.lineas)
        if (linea.isNull("art_maestro"))
            throw RechazoProceso("Articulo no encontrado en el maestro: '" +
                                 linea.str("art_codigo").trimmed() + "'");

    if (!f.str("ncf_codigo").trimmed().isEmpty()) {
        if (p.isNull("comprobante")) throw RechazoProceso(kComprobanteNoEncontrado);
        a.creditoFiscal = p.str("ncf_ind_credito_fiscal").trimmed().toLower() == "s";
        if (a.creditoFiscal) {
            r.ciaDueno = gs_cia_codigo;
            r.locDueno = gs_loc_codigo;
            r.cltDueno.clear();
        }
    }

    // The goods left with the reference when its type moves stock; a pro-forma moves them only
    // when authorised, so an invoice of one never authorised takes them out itself.
    const bool salida = ConvertirTextoANumero(f.str("fac_codigo_referencia")) <= 0 ||
                        mayusPosteo(p.str("referencia_afecta_existencia")) == "N" ||
                        (!p.isNull("referencia_autorizada") &&
                         mayusPosteo(p.str("referencia_autorizada")) != "S");

    if (p.isNull("condicion")) throw RechazoProceso(kCondicionNoEncontrada);

    if (!f.str("fac_orden").trimmed().isEmpty()) {
        a.proyectos = existeTabla(c, "projecto");
        a.fases = existeTabla(c, "projecto_fase");
    }

    CxcFactura& d = a.d;
    d.tdo = k.tdo;
    d.fac = k.fac;
    d.fecha = f.date("fac_fecha");
    d.financiada = mayusPosteo(tipo.str("tdo_afecta_pagares")) == "S";
    d.neto = f.dbl("fac_neto");
    d.caj = f.str("caj_codigo");
    d.ven = f.str("ven_codigo");
    d.mon = f.str("mon_codigo");
    d.tasa = f.dbl("mon_tasa") > 0 ? f.dbl("mon_tasa") : 1;
    d.afectaCxc = mayusPosteo(tipo.str("tdo_afecta_cxc")) == "S";
    d.contadoEnCxc = mayusPosteo(tipo.str("tdo_afecta_cxc")) == "N" && desglozar;
    d.tdoIniciales = tdoIniciales;
    d.cob = cob;
    d.tdoNc = p.str("tdo_nc").trimmed();
    d.tdoNd = p.str("tdo_nd").trimmed();
    d.cpaDias = p.toInt("cpa_dias");
    d.ciaDueno = r.ciaDueno;
    d.locDueno = r.locDueno;
    // A cash sale without advances leaves no receivable document (the receivables write
    // nothing for it), so only its numbered rows remain: the inventory transaction and the
    // states. Anything else reads its stored rows and counters after the number. Posted from
    // its stored rows, an invoice's advances are read there.
    a.soloNumerado = !porNumero && mayusPosteo(f.str("fac_estado")) == "P" && !d.afectaCxc &&
                     !d.financiada &&
                     !d.contadoEnCxc && !conAnticipos &&
                     !cxcFinanciadaAfuera(a);
    if (!porNumero && !a.soloNumerado) return;

    // The customer whose receivables carry the invoice: its reference customer when it has one.
    d.clt = p.str("clt_referencia").trimmed();
    if (p.isNull("cliente") || d.clt.isEmpty()) d.clt = f.str("clt_codigo").trimmed();
    if (p.isNull("cliente")) r.avisos << kClienteNoEncontrado;

    if (d.financiada) {
        d.plan = leerPlan(c, k);
        // A plan split into capital and interest carries the lines' interest exactly. Its first
        // instalment may hold none of it (a plan of a few cents over many instalments): lines that
        // keep a price before interest below the one they carry still make it one.
        double interes = 0;
        bool antesDeInteres = false;
        for (const db::Row& linea : a.lineas) {
            interes += InteresLinea(linea.dbl("dfa_cantidad"), linea.dbl("dfa_precio_itbis"),
                                    linea.dbl("dfa_precio_sin_interes"),
                                    linea.dbl("dfa_pdescuento"));
            antesDeInteres = antesDeInteres || linea.dbl("dfa_precio_sin_interes") > 0;
        }
        if (d.plan.capital != 0 || d.plan.interes != 0 ||
            (antesDeInteres && num::compararMontos(interes, 0) > 0))
            d.plan.interesTotal = InteresFinanciado(interes, d.plan.restante);
        // Carried by the financing company, the plan's interest over the net is what that
        // company books unearned, and the instalments carry it so that their receipts there
        // earn it.
        if (cxcFinanciadaAfuera(a)) {
            const double unearned =
                InteresCxcFinanciada(d.neto, d.plan.inicial, d.plan.anticipo,
                                     d.plan.inicialNoPagado + d.plan.completivo + d.plan.restante);
            if (num::compararMontos(unearned, 0) > 0)
                d.plan.interesTotal = InteresFinanciado(unearned, d.plan.restante);
        }
    }
    if (porNumero) d.monto = montoCxc(c, k, tipo, f, d.plan);

    a.momento = p.dateTime("momento");
    a.salida = mayusPosteo(tipo.str("tdo_afecta_existencia")) == "S" && salida;
    if (a.salida)
        prepararSalida(c, a, mayusPosteo(tipo.str("tdo_entrada_salida")), r.controlarExistencia,
                       modo);
}

// The goods leave stock, the stock left read back for the refusal of a stock that would fall
// short. Needs no number. A saved invoice may have been costed at an average that has changed
// since (one unposted gave its goods back at their cost): its goods leave at what its lines book.
// What each movement took out beyond what its line books, in pesos (in the movements' order):
// a row's last units take its whole worth, a row worth less than the line its average, and a
// line costed in another currency books its cost to that currency's cent.
QList<double> moverExistencias(db::Connection& c, const PosteoPreparado& a)
{
    if (!a.salida) return {};
    const double tasa = TasaFactura(a.f.str("mon_codigo"), a.f.dbl("mon_tasa"));
    QList<double> valores;
    for (double costo : a.costos) valores << CostoLineaEnPesos(costo, tasa);
    const QList<std::optional<double>> salieron =
        MoverExistenciasVentaValoradas(c, a.movimientos, valores);
    QList<double> diferencias;
    for (qsizetype i = 0; i < salieron.size(); ++i)
        diferencias << (salieron.at(i) ? *salieron.at(i) - valores.value(i) : 0.0);
    return diferencias;
}

// Those differences booked on the invoice's inventory transaction, each line's under its own
// reference, the article's inventory account against where the invoice booked the goods' cost:
// the stock account keeps no value without units, and an unposting gives back what left. An
// invoice that booked no accounting lines took no cost off the account, and books none.
void asentarDiferencias(db::Connection& c, const PosteoPreparado& a, const Clave& k,
                        const QList<double>& diferencias)
{
    std::optional<bool> conLineas;
    std::optional<ContrapartidaSalida> contrapartida;
    for (qsizetype i = 0; i < diferencias.size(); ++i) {
        if (num::centavos(diferencias.at(i)) == 0) continue;
        if (!conLineas) {
            db::Query q(c);
            q.sql("select count(*) as n from facturas_detalle_contable").sql(kWhereFactura);
            bindFactura(q, k);
            q.open();
            conLineas = q.integer("n") > 0;
        }
        if (!*conLineas) return;
        if (!contrapartida)
            contrapartida = ContrapartidaCostoFactura(
                c, {.cia_codigo = gs_cia_codigo, .loc_codigo = gs_loc_codigo, .tdo_codigo = k.tdo, .numero = k.fac},
                a.d.afectaCxc);
        AgregarDiferenciaSalida(c, {gs_cia_codigo, gs_loc_codigo, k.tdo, k.fac}, gs_tpi_codigo,
                                a.movimientos.at(i).art, *contrapartida, diferencias.at(i),
                                ReferenciaDiferenciaFactura(k.tdo, k.fac, a.detalle.at(i).at(3).toLongLong()),
                                a.f.date("fac_fecha"));
    }
}

// The posting's writes once the goods have left stock, the invoice numbered fac. estados: the
// invoice's header, lines and accounting lines pass to state "A" (the save has not written them
// so).
void escribirPosteo(db::Connection& c, const PosteoPreparado& a, const QVariant& fac, bool estados)
{
    // A number not read yet (ClaveDocumento::numeroPorLeer) reaches only the rows that carry it.
    const bool porLeer = fac.metaType() == QMetaType::fromType<db::ValorEnServidor>();
    if (porLeer && (estados || !a.soloNumerado))
        throw db::Error(QStringLiteral("El posteo necesita el número de la factura."));
    const Clave k{a.tdo, porLeer ? 0 : fac.toLongLong()};
    const db::Row& f = a.f;
    if (a.salida) escribirSalida(c, a, fac);
    cerrarProyectos(c, f.str("fac_orden"), f.date("fac_fecha"), a.proyectos, a.fases);

    const QString solicitud = f.str("numero_solicitud_credito").trimmed();
    if (!solicitud.isEmpty()) {
        db::Query s(c);
        s.sql("update solicitud_credito set clt_estado = 'A'")
            .sql(" where cia_codigo = :cia and clt_codigo = :scr")
            .bind("cia", gs_cia_codigo)
            .bind("scr", solicitud)
            .send();
    }

    if (!a.soloNumerado) {
        CxcFactura d = a.d;
        d.fac = k.fac;
        // A credit sale financed by the external company: the receivable document it leaves
        // there gets its accounting lines (a fiscal-credit invoice stays home; a sale that
        // leaves no instalment leaves no document).
        if (cxcFinanciadaAfuera(a) && d.afectaCxc && d.monto > 0)
            GenerarDetalleContableCxcFinanciada(c, {a.r.ciaDueno, a.r.locDueno, k.tdo, k.fac});
        EscribirCxcFactura(c, d);
    }

    if (!estados) return;
    for (const auto& [tabla, columna] :
         {std::pair{"facturas", "fac_estado"}, std::pair{"facturas_detalle", "dfa_estado"},
          std::pair{"facturas_detalle_contable", "tdc_estado"}}) {
        db::Query u(c);
        u.sql(QString("update ") + tabla + " set " + columna + " = 'A'").sql(kWhereFactura);
        bindFactura(u, k);
        u.send();
    }
}

// The columns of the invoice's lines the posting reads, with their article's: the stored lines
// joined to the master, or (lineasEnMano) the lines a save is about to write.
const char* const kColumnasLinea =
    "d.dfa_item, d.dfa_fecha, d.alm_codigo, d.tpi_codigo, d.art_codigo,"
    " d.unm_codigo as unm_factura, coalesce(d.dfa_cantidad, 0) as dfa_cantidad,"
    " coalesce(d.dfa_costo_unitario, 0) as dfa_costo_unitario,"
    " coalesce(d.dfa_costo_total, 0) as dfa_costo_total,"
    " d.art_despacho_conduce as dfa_despacho_conduce,"
    " coalesce(d.dfa_precio_sin_interes, 0) as dfa_precio_sin_interes,"
    " coalesce(d.dfa_precio_itbis, 0) as dfa_precio_itbis,"
    " coalesce(d.dfa_pdescuento, 0) as dfa_pdescuento,"
    " art.art_codigo as art_maestro, art.unm_codigo as unm_articulo,"
    " art.art_controla_existencia, art.art_ind_ensamblado";

// The invoice's stored header, locked while pending, and its lines.
void leerFacturaGuardada(db::Connection& c, PosteoPreparado& a, const Clave& k)
{
    // Taken only while still pending, under a lock held to the caller's commit: a second
    // posting, here or at another workstation, finds nothing to post.
    db::Query h(c);
    h.sql("select * from facturas").sql(kWhereFactura).sql("   and fac_estado = 'P'");
    h.sql(c.dialect().forUpdate());
    bindFactura(h, k);
    h.open();
    // Not pending: refused once the parameters are checked.
    if (h.isEmpty()) return;
    a.f = h.row();

    db::Query l(c);
    l.sql(QString("select ") + kColumnasLinea)
        .sql("  from facturas_detalle d")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo = :tdo")
        .sql("   and d.fac_codigo = :fac")
        .sql(" order by d.dfa_item");
    bindFactura(l, k);
    l.open();
    a.lineas = l.rows();

    // What the authorised pro-formas merged into this invoice took out of stock when they were
    // authorised, as their own inventory lines record it: the invoice takes out only the rest.
    db::Query y(c);
    y.sql("select d.alm_codigo, d.art_codigo, sum(d.dti_cantidad) as cantidad")
        .sql("  from prefacturas p")
        .sql("  join transacciones_inv_detalle d on d.cia_codigo = p.cia_codigo")
        .sql("   and d.loc_codigo = p.loc_codigo and d.tdo_codigo = p.tdo_codigo")
        .sql("   and d.tri_codigo = p.prf_codigo and upper(coalesce(d.dti_estado, '')) = 'A'")
        .sql(" where p.cia_codigo = :cia and p.loc_codigo = :loc and p.tdo_codigo_factura = :tdo")
        .sql("   and p.numero_factura = :fac")
        .sql("   and upper(coalesce(p.prf_indicador_facturada, '')) = 'S'")
        .sql("   and upper(coalesce(p.prf_indicador_autorizada, '')) = 'S'")
        .sql(" group by d.alm_codigo, d.art_codigo");
    bindFactura(y, k);
    y.open();
    for (const db::Row& r : y.rows())
        a.yaFuera[almacenArticulo(r)] += r.dbl("cantidad");
}

// A value as the save stores it in the column: amounts at the column's decimals.
QVariant comoGuardado(const QString& tabla, const QString& columna, const QVariant& v)
{
    return db::valueAtScale(v, db::columnLimits(tabla, columna).scale);
}

// The header a new invoice's save is about to write, as the posting would read it back: its
// columns as bound.
void encabezadoEnMano(PosteoPreparado& a, const DocumentoAGrabar& doc)
{
    // The amounts the posting reads, at their columns' decimals; the rest as bound.
    static const QStringList kMontosEncabezado{"fac_costo", "fac_neto", "mon_tasa"};
    QStringList columnas;
    QVariantList valores;
    for (const auto& [col, v] : doc.encabezado + doc.encabezadoAlCrear) {
        columnas << col;
        valores << (kMontosEncabezado.contains(col) ? comoGuardado("facturas", col, v) : v);
    }
    // Columns the save leaves null on a new header.
    for (const char* col : {"fac_codigo_referencia", "tdo_codigo_referencia", "fac_orden",
                            "numero_solicitud_credito", "ncf_codigo", "fac_estado"})
        if (!columnas.contains(QString::fromLatin1(col), Qt::CaseInsensitive)) {
            columnas << QString::fromLatin1(col);
            valores << QVariant();
        }
    columnas << "fac_codigo";
    valores << QVariant(qint64(0));
    a.f = db::Row(std::make_shared<const db::Columns>(columnas), valores);
}

// The lines' articles as the master holds them, in one statement: a row per line found, by its
// place ("fila"). The lines' keys are joined to the master at once: one select per line, joined
// by "union all", cost the server a scan and a plan per line.
db::Query& consultaMaestros(db::Query& q, const QList<CamposFila>& lineas)
{
    QStringList filas;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        QVariant tpi, art;
        for (const auto& [col, v] : lineas.at(i)) {
            if (col == "tpi_codigo") tpi = v;
            if (col == "art_codigo") art = v;
        }
        filas << "(" + QString::number(i) + ", ?, ?)";
        q.bindNext(tpi).bindNext(art);
    }
    return q.sql("with l (fila, tpi, art) as (values " + filas.join(", ") + ")")
        .sql("select l.fila, a.art_codigo as art_maestro, a.unm_codigo as unm_articulo,")
        .sql("       a.art_controla_existencia, a.art_ind_ensamblado")
        .sql("  from l join articulos a on a.cia_codigo = :cia and a.tpi_codigo = l.tpi")
        .sql("   and a.art_codigo = l.art")
        .bind("cia", gs_cia_codigo);
}

// The lines a new invoice's save is about to write, as the posting would read them back: their
// items from 1 and their articles' columns from the master's rows (consultaMaestros; a line
// whose article is missing gets nulls).
void lineasEnMano(PosteoPreparado& a, const QList<CamposFila>& lineas,
                  const QList<db::Row>& filasMaestros)
{
    static const QStringList kMontosLinea{"dfa_cantidad",          "dfa_costo_unitario",
                                          "dfa_costo_total",       "dfa_precio_sin_interes",
                                          "dfa_precio_itbis",      "dfa_pdescuento"};
    QHash<qint64, db::Row> maestros;
    for (const db::Row& m : filasMaestros) maestros.insert(m.integer("fila"), m);

    const QStringList nombres{"dfa_item",          "dfa_fecha",
                              "alm_codigo",        "tpi_codigo",
                              "art_codigo",        "unm_factura",
                              "dfa_cantidad",      "dfa_costo_unitario",
                              "dfa_costo_total",   "dfa_despacho_conduce",
                              "dfa_precio_sin_interes", "dfa_precio_itbis",
                              "dfa_pdescuento",    "art_maestro",
                              "unm_articulo",      "art_controla_existencia",
                              "art_ind_ensamblado"};
    const auto cols = std::make_shared<const db::Columns>(nombres);
    QHash<QString, int> escalas;
    for (const QString& col : kMontosLinea)
        escalas.insert(col, db::columnLimits("facturas_detalle", col).scale);
    // Only the columns read below are kept of each line, found by name whatever its case, the
    // last of a name winning.
    enum Leida { Fecha, Almacen, Tipo, Articulo, Unidad, Cantidad, CostoUnitario, CostoTotal,
                 Despacho, PrecioSinInteres, PrecioItbis, Descuento, kLeidas };
    static const QHash<QString, int> kIndices{
        {"dfa_fecha", Fecha},           {"alm_codigo", Almacen},
        {"tpi_codigo", Tipo},           {"art_codigo", Articulo},
        {"unm_codigo", Unidad},         {"dfa_cantidad", Cantidad},
        {"dfa_costo_unitario", CostoUnitario}, {"dfa_costo_total", CostoTotal},
        {"art_despacho_conduce", Despacho}, {"dfa_precio_sin_interes", PrecioSinInteres},
        {"dfa_precio_itbis", PrecioItbis}, {"dfa_pdescuento", Descuento}};
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        QVariant linea[kLeidas];
        for (const auto& [col, v] : lineas.at(i)) {
            auto it = kIndices.constFind(col);
            if (it == kIndices.cend() && std::any_of(col.cbegin(), col.cend(), [](QChar ch) {
                    return ch.unicode() >= 0x80 || (ch >= u'A' && ch <= u'Z');
                }))
                it = kIndices.constFind(col.toLower());
            if (it != kIndices.cend()) linea[*it] = v;
        }
        const auto numero = [&](int k, const char* col) {
            const QVariant& v = linea[k];
            return v.isNull() ? QVariant(0.0) : db::valueAtScale(v, escalas.value(QString::fromLatin1(col)));
        };
        const db::Row m = maestros.value(i);
        const auto maestro = [&](const char* col) {
            return m.isEmpty() ? QVariant() : m.value(QString::fromLatin1(col));
        };
        a.lineas << db::Row(cols, {QVariant(qint64(i + 1)), linea[Fecha], linea[Almacen],
                                   linea[Tipo], linea[Articulo], linea[Unidad],
                                   numero(Cantidad, "dfa_cantidad"),
                                   numero(CostoUnitario, "dfa_costo_unitario"),
                                   numero(CostoTotal, "dfa_costo_total"), linea[Despacho],
                                   numero(PrecioSinInteres, "dfa_precio_sin_interes"),
                                   numero(PrecioItbis, "dfa_precio_itbis"),
                                   numero(Descuento, "dfa_pdescuento"), maestro("art_maestro"),
                                   maestro("unm_articulo"), maestro("art_controla_existencia"),
                                   maestro("art_ind_ensamblado")});
    }
}

}  // namespace

ResultadoPosteoFactura PostearFactura(db::Connection& c, const QString& tdo_codigo,
                                      qint64 fac_codigo)
{
    const Clave k{tdo_codigo.trimmed(), fac_codigo};
    // The writes whose count nothing reads go with the next read or the caller's commit.
    db::WithoutWaiting sinEspera(c);
    const PosteoPreparado a = armarPosteo(
        c, k.tdo, [&](PosteoPreparado& x) { leerFacturaGuardada(c, x, k); }, true, false);
    const QList<double> diferencias = moverExistencias(c, a);
    escribirPosteo(c, a, k.fac, true);
    asentarDiferencias(c, a, k, diferencias);
    return a.r;
}

QString ReferenciaDiferenciaFactura(const QString& tdo_codigo, qint64 fac_codigo, qint64 item)
{
    return tdo_codigo.trimmed() + "-" + QString::number(fac_codigo) + "/" + QString::number(item);
}

void ActualizarFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo)
{
    AplicarPosteoFactura(PostearFactura(c, tdo_codigo, fac_codigo));
}

void PostearAlGrabar(GrabacionFactura& g, PosteoAlGrabar& p)
{
    p = {};
    // A new invoice: what the posting reads travels with the save's accounts' read, from the
    // header and lines the save is about to write; its goods leave stock in the round trip of
    // the statement that draws the number. The save then writes the sale's rows posted, and
    // only the inventory transaction follows them. A refusal (a company not set up for
    // posting, stock that falls short) leaves the sale saved and pending: found before the
    // number, nothing of the posting is written; found by the stock's answer, the save is rolled
    // back and made again without the posting.
    g.conLasCuentas = [&p](db::Connection& c, const ClaveDocumento& k, bool existente,
                           const factura::Factura&, const DocumentoAGrabar& doc) {
        p.lecturas.reset();
        if (existente || p.rechazo) return;
        auto l = std::make_shared<LecturasPosteo>();
        l->a.tdo = k.tdo_codigo.trimmed();
        encabezadoEnMano(l->a, doc);
        l->lineas = doc.lineas;
        if (!l->lineas.isEmpty()) {
            l->maestros = std::make_unique<db::Query>(c);
            consultaMaestros(*l->maestros, l->lineas).openLater();
        }
        l->preparativos = std::make_unique<db::Query>(c);
        consultaPreparativos(*l->preparativos, l->a.tdo, l->a.f).openLater();
        QList<std::pair<QString, QString>> pares;
        for (const CamposFila& linea : l->lineas) {
            QString alm, art;
            for (const auto& [col, v] : linea) {
                if (col == "alm_codigo") alm = v.toString();
                if (col == "art_codigo") art = v.toString();
            }
            if (!art.trimmed().isEmpty()) pares << std::pair{alm, art};
        }
        l->filas = EnviarLecturaFilasVenta(c, pares);
        p.lecturas = std::move(l);
    };
    g.antesDelNumero = [&p, &g](db::Connection& c, const ClaveDocumento&, bool existente,
                                const factura::Factura& enMano, const DocumentoAGrabar&) {
        p.preparado.reset();
        p.posteada = false;
        // Until decided otherwise, the posting runs from the stored rows, by the number.
        g.confirmarLeeElNumero = !p.rechazo;
        const std::shared_ptr<LecturasPosteo> l = std::move(p.lecturas);
        if (existente || p.rechazo || !l) return;
        bool conAnticipos = false;
        for (const factura::AnticipoAplicado& x : enMano.anticipos)
            if (num::compararMontos(x.ana_monto, 0) > 0) conAnticipos = true;
        try {
            // Their answers, when nothing read them yet.
            c.flushPending();
            auto a = std::make_shared<PosteoPreparado>(std::move(l->a));
            lineasEnMano(*a, l->lineas, l->maestros ? l->maestros->rows() : QList<db::Row>());
            completarPosteo(c, *a, l->preparativos->row(), false, conAnticipos);
            // Prepared, the goods leave by quantity: a line whose cost is not what its quantity
            // takes at its row's average is posted from the stored rows, which move it at its
            // cost or book what it differs by.
            if (a->soloNumerado && a->salida) {
                const double tasa = TasaFactura(a->f.str("mon_codigo"), a->f.dbl("mon_tasa"));
                QList<double> valores;
                for (double costo : a->costos) valores << CostoLineaEnPesos(costo, tasa);
                if (!SalenPorCantidad(a->movimientos, valores, l->filas.get())) a->soloNumerado = false;
            }
            if (a->soloNumerado) {
                p.preparado = std::move(a);
                // Decided: the sale's rows are written posted.
                g.escribirActualizada = true;
                g.confirmarLeeElNumero = false;
            }
        } catch (const db::Error& x) {
            p.rechazo = x.text();
            g.confirmarLeeElNumero = false;
        }
    };
    g.antesDelContador = [&p](db::Connection& c) -> std::function<void()> {
        if (!p.preparado || !p.preparado->salida) return {};
        // A refusal of the stock: the sale is saved again, pending.
        const auto rehusar = [&p](const db::Error& x) {
            p.rechazo = x.text();
            p.preparado.reset();
            return GrabacionARepetir(x.text());
        };
        std::function<void()> comprobar;
        try {
            comprobar = EnviarExistenciasVenta(c, p.preparado->movimientos);
        } catch (const db::Error& x) {
            throw rehusar(x);
        }
        if (!comprobar) return {};
        return [comprobar, rehusar] {
            try {
                comprobar();
            } catch (const db::Error& x) {
                throw rehusar(x);
            }
        };
    };
    g.antesDeConfirmar = [&p](db::Connection& c, const ClaveDocumento& k) {
        if (p.rechazo) return;
        if (p.preparado) {
            // Refusals were all given before the number: a failure of these writes is the
            // save's, and rolls all of it back.
            escribirPosteo(c, *p.preparado, k.valorNumero(), false);
            p.resultado = p.preparado->r;
            p.posteada = true;
            return;
        }
        // Outside the refusal's catch: a failure of the save's own writes, read here, fails
        // the save.
        db::Savepoint s(c);
        try {
            p.resultado = PostearFactura(c, k.tdo_codigo, k.numero);
            s.release();
            p.posteada = true;
        } catch (const db::Error& x) {
            p.rechazo = x.text();
        }
    };
}

void AplicarPosteoFactura(const ResultadoPosteoFactura& r)
{
    gb_ind_tres_d = r.tresD;
    gs_cia_codigo_externa = r.ciaDueno;
    gs_loc_codigo_externa = r.locDueno;
    gs_clt_codigo_externo = r.cltDueno;
    gb_controlar_existencia_pos = r.controlarExistencia;
    for (const QString& aviso : r.avisos) ui::informar(aviso);
}
