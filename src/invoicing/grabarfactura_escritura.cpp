// The rows the invoice save writes after its header and lines: walk-in buyer, serials, plan,
// advances, payment forms, cash desk and NCF.
#include "invoicing/grabarfactura_interno.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "core/cuotasplan.h"
#include "core/filaclave.h"
#include "core/movimientoscaja.h"
#include "core/textos.h"
#include "fiscal/ncf.h"
#include "invoicing/anticipos.h"
#include "invoicing/contablefactura.h"
#include "invoicing/desglosepagos.h"
#include "invoicing/referencias_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace grabacion_factura {

// Binds and filters one table of the invoice family by the invoice key.
db::Query& porFactura(db::Query& q, const ClaveDocumento& k, const QString& numero)
{
    q.sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo = :tdo_codigo and " + numero + " = :numero")
        .bind("cia_codigo", k.cia_codigo)
        .bind("loc_codigo", k.loc_codigo)
        .bind("tdo_codigo", k.tdo_codigo)
        .bind("numero", k.numero);
    return q;
}

// A row's columns and values, each column once with its last value (as a hash keeps it).
void columnasYValores(const CamposFila& campos, QStringList* columnas, QVariantList* valores)
{
    columnas->reserve(campos.size());
    valores->reserve(campos.size());
    for (const auto& [col, v] : campos) {
        const qsizetype i = columnas->indexOf(col);
        if (i >= 0) {
            (*valores)[i] = v;
        } else {
            *columnas << col;
            *valores << v;
        }
    }
}

// Writes one row by its key: inserted with every column when missing, otherwise the columns of
// campos changed and those of alCrear left as they are.
void guardarPorClave(db::Connection& c, const QString& tabla, const CamposFila& clave,
                     const CamposFila& campos, const CamposFila& alCrear)
{
    QStringList columnas;
    QVariantList valores;
    columnasYValores(clave + alCrear + campos, &columnas, &valores);
    GuardarFilasPorClave(c, tabla, columnas, {valores}, NombresColumnas(clave),
                         NombresColumnas(alCrear));
}

// Deletes the item rows of a document whose item is not among those just written.
void borrarOtrosItems(db::Connection& c, const QString& tabla, const QString& numero,
                      const QString& columnaItem, const ClaveDocumento& k, const QList<int>& items)
{
    db::Query q(c);
    q.sql("delete from " + tabla);
    porFactura(q, k, numero);
    if (!items.isEmpty()) {
        QStringList marcas;
        for (qsizetype i = 0; i < items.size(); ++i) {
            marcas << ":item" + QString::number(i);
            q.bind("item" + QString::number(i), items.at(i));
        }
        q.sql("   and " + columnaItem + " not in (" + marcas.join(", ") + ")");
    }
    q.exec();
}

// Rows of one table written as guardarPorClave writes each. Those of an invoice not stored
// before go several per statement, unless two of them share a key (then one by one, the later
// one winning as before).
void guardarFilasPorClave(db::Connection& c, const QString& tabla, const QList<FilaPorClave>& filas,
                          bool nuevas)
{
    QSet<QString> claves;
    for (const FilaPorClave& f : filas) {
        QStringList v;
        for (const auto& [col, x] : f.clave) v << x.toString();
        claves.insert(v.join(QChar(0x1f)));
    }
    if (!nuevas || filas.size() < 2 || claves.size() != filas.size()) {
        for (const FilaPorClave& f : filas) guardarPorClave(c, tabla, f.clave, f.campos, f.alCrear);
        return;
    }
    QStringList columnas;
    QList<QVariantList> valores;
    for (const FilaPorClave& f : filas) {
        QStringList estas;
        QVariantList v;
        columnasYValores(f.clave + f.alCrear + f.campos, &estas, &v);
        if (valores.isEmpty()) {
            columnas = estas;
        } else if (estas != columnas) {
            // Built in another order: each value goes to its column by name.
            QVariantList ordenados;
            for (const QString& col : columnas) {
                const qsizetype i = estas.indexOf(col);
                if (i < 0 || estas.size() != columnas.size())
                    throw db::Error("Las filas de " + tabla + " no tienen las mismas columnas.");
                ordenados << v.at(i);
            }
            v = std::move(ordenados);
        }
        valores << std::move(v);
    }
    GuardarFilasPorClave(c, tabla, columnas, valores, NombresColumnas(filas.first().clave),
                         NombresColumnas(filas.first().alCrear));
}

CamposFila claveFactura(const ClaveDocumento& k)
{
    return {{"cia_codigo", k.cia_codigo},
            {"loc_codigo", k.loc_codigo},
            {"tdo_codigo", k.tdo_codigo},
            {"fac_codigo", k.valorNumero()}};
}

CamposFila sinColumnas(CamposFila campos, const QStringList& fuera)
{
    campos.removeIf([&](const auto& c) { return fuera.contains(c.first); });
    return campos;
}

// One cash-desk line of the invoice or of its plan's initial payment.
MovimientoCaja movimientoCaja(int item, const factura::Encabezado& h, const EstadoFactura& e,
                              double monto, const QString& mon_codigo, const QString& fpa_codigo)
{
    return {.ccd_item = item,
            .caj_codigo = h.caj_codigo,
            .fpa_codigo = fpa_codigo,
            .usr_codigo = gs_usr_codigo,
            .trs_fecha = h.fac_fecha,
            .trs_monto = monto,
            .mon_codigo = mon_codigo,
            .ccd_turno = e.gs_ccd_turno,
            .cliente_suplidor_beneficiario = h.clt_nombres};
}

// Next number of the initial-payment type at the working location, or 0 when it has no counter
// there (the plan then carries no initial-payment document).
qint64 numeroInicial(db::Connection& c, const QString& tipo)
{
    if (blanco(tipo)) return 0;
    db::Query q(c);
    q.sql("update secuencia_documentos_loc")
        .sql("   set tdo_secuencia = coalesce(tdo_secuencia, 0) + 1")
        .sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo = :tdo_codigo")
        .sql(" returning tdo_secuencia")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", gs_loc_codigo)
        .bind("tdo_codigo", tipo)
        .open();
    return q.isEmpty() ? 0 : q.integer("tdo_secuencia");
}

// Inside the transaction, before the number is drawn, so that the counter row is held only
// while the save writes: the advances are read again (another workstation may have applied
// the same advance since the grid checked it) and, for an invoice not stored before, the
// cash desk's state is read and the accounting lines are built from the invoice in hand.
void Escritura::preparar(db::Connection& c, const ClaveDocumento& k, bool existente,
                         const std::function<void()>& conLasCuentas)
{
    ncfTomado_.reset();
    ncfEnSentencia_ = false;
    ncfEnEncabezado_ = false;
    clave_ = k;
    vigentes_.clear();
    contablesPrevias_.reset();
    referenciaPendiente_ = false;
    cajasAbiertas_.clear();
    cajasPorLeer_.reset();
    cajasSupuestas_.clear();
    // A try rolled back to be made again (GrabacionARepetir) drew nothing.
    f_.encabezado.fac_ncf = ncfAntes_;
    existente_ = existente;
    // The caller's reads go once, with the accounts' read when there is one.
    bool enviadas = false;
    const auto enviar = [&] {
        if (enviadas || !conLasCuentas) return;
        enviadas = true;
        conLasCuentas();
    };
    if (!g_.retenida) {
        // Again under the customer's lock, held to the commit: a credit invoice another
        // workstation saved since the checks counts now.
        if (t_.credito && t_.limiteCredito > 0) {
            FacturaLimiteCredito fl = limiteDe(f_, k.loc_codigo);
            fl.fac = k.numero;
            if (ExcedeLimiteCredito(c, fl, t_.limiteCredito, true))
                throw Rechazo(kLimiteCreditoExcedido);
        }
        for (const factura::AnticipoAplicado& a : f_.anticipos)
            if (num::compararMontos(a.ana_monto, 0) > 0) vigentes_ << a;
        if (!vigentes_.isEmpty())
            VerificarAnticiposAplicados(c, vigentes_, f_.encabezado.clt_codigo,
                                        f_.encabezado.fac_neto,
                                        {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero});
        if (!existente && t_.contable) {
            if (g_.contablePorIngreso || g_.puntoVenta) {
                contablesPrevias_ = ConstruirDetalleContablePorIngreso(
                    entradasPorIngreso(c, k, enviar),
                    g_.contablePorIngreso.value_or(OpcionesContablePorIngreso{}));
                referenciaPendiente_ = true;
            } else {
                contablesPrevias_ =
                    ConstruirDetalleContableFactura(entradasContables(c, k, enviar));
            }
        }
    }
    enviar();
}

bool Escritura::filasConElContador() const
{
    const factura::Encabezado& h = f_.encabezado;
    // What reads or writes by the number with statements of its own: a financing plan's initial
    // payment (its own counter), the pro-formas and the reference document closed, the card
    // vouchers bound to the invoice's row, a re-save.
    return !existente_ && !f_.plan && e_.prefacturasFusionadas.isEmpty() &&
           (h.fac_codigo_referencia <= 0 || blanco(h.tdo_codigo_referencia)) &&
           !(t_.desglose && g_.trasFormasPago && !g_.retenida);
}

// The accounting lines built before the number, when they were, naming the invoice k.
std::optional<QList<CamposFila>> Escritura::contablesPrevias(const ClaveDocumento& k) const
{
    if (!contablesPrevias_ || !referenciaPendiente_) return contablesPrevias_;
    QList<CamposFila> filas = *contablesPrevias_;
    QVariant referencia = QString(k.tdo_codigo + "-" + QString::number(k.numero));
    if (k.numeroPorLeer.isValid()) {
        // The number not read yet: the reference is worked out by the server from it.
        db::ValorEnServidor r = k.numeroPorLeer.value<db::ValorEnServidor>();
        r.sql = "cast(:cr_prefijo as varchar(20)) || cast((" + r.sql + ") as varchar(20))";
        r.valores.append({"cr_prefijo", QString(k.tdo_codigo + "-")});
        referencia = QVariant::fromValue(r);
    }
    for (CamposFila& f : filas)
        for (auto& [col, v] : f)
            if (col == "tdc_referencia") v = referencia;
    return filas;
}

// A new invoice's work with its number where the header takes it on insert: the desk's state
// (another workstation may close it) is read in the counter's first round trip, not in one of
// its own before it; the NCF counter's update, when the header's insert does not make it,
// travels with the document counter's, one round trip fewer while both rows are locked. The
// invoice is marked with it by ncf(). Where this does not run, the desk is read when written.
void Escritura::conElContador(db::Connection& c)
{
    // Every movement of the invoice and of its plan's initial payment enters its desk.
    if (!g_.retenida && (t_.cuadreCaja || (f_.plan && f_.plan->fac_inicial > 0)))
        cajasPorLeer_.emplace(c, clave_.cia_codigo, clave_.loc_codigo,
                              QStringList{f_.encabezado.caj_codigo});
    if (!ncfEnSentencia_ && tomaNCF()) ncfTomado_ = siguienteNCF(c);
}

void Escritura::comprobarCajas() const
{
    if (cajasSupuestas_.isEmpty() || !cajasPorLeer_) return;
    const QHash<QString, bool> abiertas = cajasPorLeer_->abiertas();
    for (const QString& caja : cajasSupuestas_)
        if (!abiertas.value(caja, true)) throw Rechazo(kCajaCerradaMovimiento);
}

std::optional<TomaEnEncabezado> Escritura::tomaEnEncabezado(db::Query& q,
                                                            const QString& hayNumero)
{
    if (!tomaNCF()) return std::nullopt;
    const auto [nivel, uso] = contadorNCF();
    if (uso != UsoNCF::Ninguno) return std::nullopt;
    const QString ncf_codigo = f_.encabezado.ncf_codigo;
    const QString loc = gs_loc_codigo;
    const TomaClaseEnSentencia t =
        PrepararTomaClase(q, "FT", ncf_codigo, nivel, loc, QStringLiteral("nf"), hayNumero);
    ncfEnSentencia_ = true;
    TomaEnEncabezado r;
    r.ctes = t.ctes;
    r.fuente = t.fuente;
    r.columnas = {{"fac_ncf", t.ncf}};
    r.devueltas = t.devueltas;
    r.leer = [this, &c = q.connection(), ncf_codigo, nivel, loc](const db::Query& respuesta,
                                                                 bool escrito) {
        const NCFClase n =
            LeerTomaClase(c, respuesta, "FT", ncf_codigo, nivel, loc, QStringLiteral("nf"));
        if (n.agotado) throw Rechazo(n.rechazo());
        g_.advertenciaNCF = n.advertencia();
        ncfTomado_ = n.ncf;
        ncfEnEncabezado_ = escrito;
        if (escrito) f_.encabezado.fac_ncf = n.ncf;
        comprobarCajas();
    };
    return r;
}

void Escritura::operator()(db::Connection& c, const ClaveDocumento& k, bool existente)
{
    existente_ = existente;
    if (cajasPorLeer_ && cajasPorLeer_->leidas()) cajasAbiertas_ = cajasPorLeer_->abiertas();
    const factura::Encabezado& h = f_.encabezado;
    if (f_.clienteContado)
        guardarPorClave(c, "facturas_clientes_contado", claveFactura(k),
                        factura::ACampos(*f_.clienteContado));
    paso(PasoFactura::ClienteContado);

    if (g_.puntoVenta) seriales(c, k);
    paso(PasoFactura::Seriales);

    if (!blanco(h.numero_solicitud_credito)) {
        db::Query q(c);
        q.sql("update solicitud_credito")
            .sql("   set clt_ind_facturada = 'S', numero_factura = :numero")
            .sql(" where cia_codigo = :cia_codigo and clt_codigo = :solicitud")
            .bind("numero", k.valorNumero())
            .bind("cia_codigo", k.cia_codigo)
            .bind("solicitud", h.numero_solicitud_credito.trimmed())
            .exec();
    }
    paso(PasoFactura::Solicitud);

    plan(c, k);
    paso(PasoFactura::Plan);

    anticipos(c, k);
    paso(PasoFactura::Anticipos);

    QList<int> items;
    QList<FilaPorClave> pagos;
    for (const factura::FormaPago& p : f_.formasPago) {
        pagos << FilaPorClave{
            claveFactura(k) + CamposFila{{"fpa_item", p.fpa_item}},
            sinColumnas(factura::ACampos(p), {"fpa_item"}) + CamposFila{{"fac_fecha", h.fac_fecha}},
            {}};
        items << p.fpa_item;
    }
    guardarFilasPorClave(c, "facturas_formas_pago", pagos, !existente_);
    // A new invoice has no other rows to delete.
    if (existente_) borrarOtrosItems(c, "facturas_formas_pago", "fac_codigo", "fpa_item", k, items);
    // A new header was inserted with the amounts received.
    if (t_.desglose && existente_) {
        db::Query q(c);
        q.sql(
             "update facturas set fac_monto_recibido = :recibido, fac_monto_devuelto = "
             ":devuelto")
            .bind("recibido", num::redondearMonto(h.fac_monto_recibido))
            .bind("devuelto", num::redondearMonto(h.fac_monto_devuelto));
        porFactura(q, k).exec();
    }
    if (t_.desglose && g_.trasFormasPago && !g_.retenida) g_.trasFormasPago(c, k.numero);
    paso(PasoFactura::FormasPago);

    cuadre(c, k);
    paso(PasoFactura::CuadreCaja);

    origenes(c, k);
    paso(PasoFactura::Origenes);

    ncf(c, k);
    paso(PasoFactura::NCF);
}

void Escritura::paso(PasoFactura p)
{
    if (g_.trasPaso) g_.trasPaso(p);
}

// The serial numbers sold, one row per line that carries one, the price as shown. Rows of
// serials the sale no longer holds go, so a serial is never left sold on this invoice.
void Escritura::seriales(db::Connection& c, const ClaveDocumento& k)
{
    db::Query b(c);
    b.sql("delete from facturas_seriales");
    porFactura(b, k);
    int n = 0;
    for (const factura::Linea& l : f_.lineas) {
        if (blanco(l.sar_codigo)) continue;
        const QString i = QString::number(n++);
        b.sql("   and not (alm_codigo = :a" + i + " and tpi_codigo = :t" + i +
              " and art_codigo = :r" + i + " and sar_codigo = :s" + i + ")")
            .bind("a" + i, l.alm_codigo)
            .bind("t" + i, l.tpi_codigo)
            .bind("r" + i, l.art_codigo)
            .bind("s" + i, l.sar_codigo.trimmed());
    }
    // A new invoice has none to delete.
    if (existente_) b.exec();
    QList<FilaPorClave> filas;
    for (const factura::Linea& l : f_.lineas) {
        if (blanco(l.sar_codigo)) continue;
        filas << FilaPorClave{claveFactura(k) + CamposFila{{"alm_codigo", l.alm_codigo},
                                                           {"tpi_codigo", l.tpi_codigo},
                                                           {"art_codigo", l.art_codigo},
                                                           {"sar_codigo", l.sar_codigo.trimmed()}},
                              {{"dfa_fecha", l.dfa_fecha},
                               {"unm_codigo", l.unm_codigo},
                               {"dfa_cantidad", l.dfa_cantidad},
                               {"dfa_precio", l.dfa_precio_itbis},
                               {"dfa_bruto", l.dfa_bruto},
                               {"dfa_pdescuento", l.dfa_pdescuento},
                               {"dfa_descuento", l.dfa_descuento},
                               {"dfa_subtotal", l.dfa_subtotal},
                               {"dfa_impuesto", l.dfa_impuesto},
                               {"dfa_neto", l.dfa_neto},
                               {"dfa_costo_unitario", l.dfa_costo_unitario},
                               {"dfa_costo_total", l.dfa_costo_total},
                               {"dfa_estado", QStringLiteral("P")}},
                              {}};
    }
    guardarFilasPorClave(c, "facturas_seriales", filas, !existente_);
}

void Escritura::plan(db::Connection& c, const ClaveDocumento& k)
{
    if (!f_.plan) return;
    factura::PlanFinanciamiento& p = *f_.plan;
    // The initial payment's document number is taken once, by the save that first holds
    // an initial payment, and kept by every later save; a new invoice has none yet.
    p.cxc_tdo_codigo.clear();
    p.cxc_codigo = 0;
    if (existente_) {
        db::Query q(c);
        q.sql("select cxc_tdo_codigo, cxc_codigo from facturas_desglose");
        porFactura(q, k).open();
        p.cxc_tdo_codigo = q.isEmpty() ? QString() : q.str("cxc_tdo_codigo");
        p.cxc_codigo = q.isEmpty() ? 0 : q.integer("cxc_codigo");
    }
    if (p.cxc_codigo <= 0 && p.fac_inicial > 0) {
        p.cxc_tdo_codigo = t_.tipoIniciales;
        p.cxc_codigo = numeroInicial(c, t_.tipoIniciales);
    }
    if (blanco(p.cxc_tdo_codigo)) p.cxc_tdo_codigo = t_.tipoIniciales;
    guardarPorClave(c, "facturas_desglose", claveFactura(k), factura::ACampos(p));
}

void Escritura::anticipos(db::Connection& c, const ClaveDocumento& k)
{
    // Rows naming this invoice that the form no longer holds go first; the kept ones keep
    // their state. The kept ones were checked before the number was drawn.
    const QList<factura::AnticipoAplicado>& vigentes = vigentes_;
    db::Query b(c);
    b.sql("delete from anticipo_aplicado")
        .sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo_referencia = :tdo_codigo")
        .sql("   and cxc_codigo_referencia = :numero")
        .bind("cia_codigo", k.cia_codigo)
        .bind("loc_codigo", k.loc_codigo)
        .bind("tdo_codigo", k.tdo_codigo)
        .bind("numero", k.numero);
    for (qsizetype i = 0; i < vigentes.size(); ++i) {
        const QString n = QString::number(i);
        b.sql("   and not (tdo_codigo = :t" + n + " and cxc_codigo = :c" + n + ")")
            .bind("t" + n, vigentes.at(i).tdo_codigo)
            .bind("c" + n, vigentes.at(i).cxc_codigo);
    }
    // A new invoice has none to delete.
    if (existente_) b.exec();
    QList<FilaPorClave> filas;
    for (const factura::AnticipoAplicado& a : vigentes)
        filas << FilaPorClave{{{"cia_codigo", k.cia_codigo},
                               {"loc_codigo", a.loc_codigo.isEmpty() ? k.loc_codigo : a.loc_codigo},
                               {"tdo_codigo", a.tdo_codigo},
                               {"cxc_codigo", a.cxc_codigo},
                               {"tdo_codigo_referencia", k.tdo_codigo},
                               {"cxc_codigo_referencia", k.valorNumero()}},
                              {{"ana_fecha", f_.encabezado.fac_fecha},
                               {"clt_codigo", f_.encabezado.clt_codigo},
                               {"ana_monto", num::redondearMonto(a.ana_monto)},
                               {"cxc_pendiente", a.cxc_pendiente}},
                              {{"ana_estado", "P"}}};
    guardarFilasPorClave(c, "anticipo_aplicado", filas, !existente_);
}

void Escritura::cuadre(db::Connection& c, const ClaveDocumento& k)
{
    const factura::Encabezado& h = f_.encabezado;
    QList<MovimientoCaja> movimientos;
    // A plan's initial payment that has a document of its own enters the desk under it
    // (below), never under the invoice too.
    const bool inicialAparte = t_.credito && !t_.desglose && f_.plan && f_.plan->cxc_codigo > 0 &&
                               !blanco(f_.plan->cxc_tdo_codigo);
    if (t_.cuadreCaja && !inicialAparte) {
        // The advances are money already received: off the payments once, not off each,
        // and in the company's currency.
        const bool porDefecto = !t_.desglose;
        const QList<double> montos =
            MontosCajaVenta(pagosCaja(porDefecto), anticiposEnMonedaCompania());
        // Without a breakdown the one row is the invoice's net in its currency: a foreign one is
        // held as such at the invoice's rate, as the ledger books it.
        const QString mon = h.mon_codigo.trimmed();
        const bool extranjera = porDefecto && !mon.isEmpty() && mon != gs_mon_codigo.trimmed();
        int ultimo = 0;
        for (qsizetype i = 0; i < f_.formasPago.size(); ++i) {
            const factura::FormaPago& p = f_.formasPago.at(i);
            MovimientoCaja m = movimientoCaja(p.fpa_item, h, e_, montos.at(i),
                                              extranjera ? mon
                                              : porDefecto ? gs_mon_codigo
                                                           : p.mon_codigo,
                                              p.fpa_codigo);
            if (extranjera && h.mon_tasa > 0) m.mon_tasa = h.mon_tasa;
            movimientos << m;
            ultimo = std::max(ultimo, p.fpa_item);
        }
        // Another currency handed over beyond the sale: the change leaves the desk in cash of
        // the company's currency, a line of its own after the payments.
        if (const qint64 cambio = cambioEnCaja(porDefecto))
            movimientos << movimientoCaja(ultimo + 1, h, e_, -double(cambio) / 100.0, gs_mon_codigo,
                                          FormaPagoEfectivo(c, k.cia_codigo));
    }
    escribirCaja(c, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.valorNumero()}, movimientos);

    // The initial payment of a plan enters the desk under its own document.
    if (f_.plan && f_.plan->cxc_codigo > 0 && !blanco(f_.plan->cxc_tdo_codigo)) {
        const factura::PlanFinanciamiento& p = *f_.plan;
        QList<MovimientoCaja> inicial;
        if (p.fac_inicial > 0) {
            // The initial is paid in the invoice's currency: a foreign one is held as such at the
            // invoice's rate, as a receipt in it is, so the desk's pesos are those the ledger books.
            const QString mon = h.mon_codigo.trimmed();
            const bool extranjera = !mon.isEmpty() && mon != gs_mon_codigo.trimmed();
            MovimientoCaja m = movimientoCaja(1, h, e_, p.fac_inicial,
                                              extranjera ? mon : gs_mon_codigo, p.fpa_codigo);
            if (extranjera && h.mon_tasa > 0) m.mon_tasa = h.mon_tasa;
            inicial << m;
        }
        escribirCaja(c, {k.cia_codigo, k.loc_codigo, p.cxc_tdo_codigo, p.cxc_codigo}, inicial);
    }
}

// The payment rows as the desk counts them; without a breakdown the one row is the
// invoice's net, in its currency.
QList<PagoCaja> Escritura::pagosCaja(bool porDefecto) const
{
    const factura::Encabezado& h = f_.encabezado;
    QList<PagoCaja> pagos;
    for (const factura::FormaPago& p : f_.formasPago)
        pagos << PagoCajaDe(p.fpa_monto, porDefecto ? QString() : p.mon_codigo, p.mon_tasa,
                            h.mon_codigo, h.mon_tasa, gs_mon_codigo);
    return pagos;
}

// The change a sale in the company's currency gives back for another currency handed over
// beyond it (CambioMonedaCompania), in cents; 0 for a document in another currency.
qint64 Escritura::cambioEnCaja(bool porDefecto) const
{
    const QString mon = f_.encabezado.mon_codigo.trimmed();
    if (porDefecto || (!mon.isEmpty() && mon != gs_mon_codigo.trimmed())) return 0;
    return CambioMonedaCompania(pagosCaja(false), anticiposEnMonedaCompania(),
                                f_.encabezado.fac_neto);
}

// The advances are in the invoice's currency; the desk takes them off in the company's.
double Escritura::anticiposEnMonedaCompania() const
{
    return AnticiposEnMonedaCompania(f_.totalAnticipos(), f_.encabezado.mon_codigo,
                                     f_.encabezado.mon_tasa, gs_mon_codigo);
}

// A new invoice's movements, and those of the initial payment it numbered, have no stored
// rows to read or delete; the desk was read before the number.
void Escritura::escribirCaja(db::Connection& c, const DocumentoCaja& d,
                             const QList<MovimientoCaja>& movimientos)
{
    if (existente_) {
        EscribirMovimientosCaja(c, d, movimientos);
        return;
    }
    QHash<QString, bool> abiertas = cajasAbiertas_;
    if (cajasPorLeer_ && !cajasPorLeer_->leidas()) {
        // Written before the desks' state is read (rows sent with the number's statement): taken
        // as open now, refused once it is read (comprobarCajas) if one is not.
        for (const MovimientoCaja& m : movimientos) {
            const QString caja = m.caj_codigo.trimmed();
            if (caja.isEmpty() || m.ccd_estado.trimmed() != "A") continue;
            abiertas.insert(caja, true);
            if (!cajasSupuestas_.contains(caja)) cajasSupuestas_ << caja;
        }
    }
    InsertarMovimientosCaja(c, d, movimientos, abiertas);
}

void Escritura::ncf(db::Connection& c, const ClaveDocumento& k)
{
    factura::Encabezado& h = f_.encabezado;
    QString comprobante;
    if (ncfTomado_ && ncfEnEncabezado_) {
        h.fac_ncf = *ncfTomado_;
        return;
    }
    // Drawn by the header's statement whose answer is read after these rows are sent: what it
    // drew is read then (tomaEnEncabezado).
    if (ncfEnSentencia_ && !ncfTomado_) return;
    if (ncfTomado_) {
        comprobante = *ncfTomado_;
    } else {
        if (!tomaNCF()) return;
        // The stored row decides, not the screen: an invoice that already has a number
        // keeps it, or a re-save would leave that number on no document.
        if (existente_) {
            db::Query q(c);
            q.sql("select fac_ncf, ncf_codigo from facturas");
            porFactura(q, k).open();
            if (!q.isEmpty() && !blanco(q.str("fac_ncf"))) {
                h.fac_ncf = q.str("fac_ncf").trimmed();
                h.ncf_codigo = q.str("ncf_codigo").trimmed();
                return;
            }
        }
        comprobante = siguienteNCF(c);
    }
    db::Query u(c);
    u.sql("update facturas set fac_ncf = :fac_ncf, ncf_codigo = :ncf_codigo")
        .bind("fac_ncf", comprobante)
        .bind("ncf_codigo", h.ncf_codigo);
    porFactura(u, k).send();
    h.fac_ncf = comprobante;
}

bool Escritura::tomaNCF() const
{
    const factura::Encabezado& h = f_.encabezado;
    // A held sale draws none: a hold never recalled would leave its number out of the
    // sequence. It is drawn by the save that finally records the sale.
    return t_.ncf && gb_loc_ind_ncf && blanco(h.fac_ncf) && !g_.retenida;
}

std::pair<NivelContadorNCF, UsoNCF> Escritura::contadorNCF() const
{
    // Read by the checks before the transaction.
    const bool credito = t_.ncfCredito;
    const NivelContadorNCF nivel =
        e_.gb_fac_ncf_por_compania &&
                (g_.vendedorDeLinea || g_.ncfContadorCompania || impresionFiscal())
            ? NivelContadorNCF::Compania
            : NivelContadorNCF::Localidad;
    const UsoNCF uso = credito             ? UsoNCF::FacturasTodas
                       : impresionFiscal() ? UsoNCF::FacturasFiscales
                                           : UsoNCF::Ninguno;
    return {nivel, uso};
}

QString Escritura::siguienteNCF(db::Connection& c)
{
    const factura::Encabezado& h = f_.encabezado;
    const auto [nivel, uso] = contadorNCF();
    const NCFClase r = SiguienteNCFClase(c, "FT", h.ncf_codigo, nivel, gs_loc_codigo, uso);
    if (r.agotado) throw Rechazo(r.rechazo());
    g_.advertenciaNCF = r.advertencia();
    return r.ncf;
}

}  // namespace grabacion_factura
