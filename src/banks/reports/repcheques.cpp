/*
 * Reads a check and its accounting lines from the database, lays them out as a report following a
 * DisenoCheque, and sends the result to the printer or to a function the caller supplies. Both
 * routes start with LeerChequeImpresion, then complete the values that depend on the screen or the
 * run, and only then build a ReporteCheque, whose constructor fixes the texts. The register route
 * prints one check and falls back to a bank transaction report when the account's format has no
 * layout. The printing run refuses such an account, and it marks a check as printed only after its
 * presentation succeeds. Company and location come from the session globals on both routes.
 */
#include "banks/reports/repcheques.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "banks/bancos_reglas.h"
#include "banks/reports/reptransacciones.h"
#include "banks/textoscheque.h"
#include "core/lookups/busquedas.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

namespace {

using T = TextoChequeTipo;

// The pattern tile and the logo belong to each installation's check stock; a neutral picture
// stands in for both.
const QByteArray& imagenNeutraCheque()
{
    // Built on the first call and kept for the life of the program, so mosaics and logos share the
    // same PNG bytes. The 16 by 16 picture has no meaningful size of its own: its users stretch it
    // to the measures in the layout.
    static const QByteArray bytes = [] {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(QColor(235, 235, 235));
        QPainter p(&img);
        p.setPen(QColor(200, 200, 200));
        p.drawLine(0, 15, 15, 0);
        // The painter has to finish before the image is encoded, because the diagonal must already
        // be in the pixels that save() writes into the buffer.
        p.end();
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return b;
    }();
    return bytes;
}

// An invalid date, such as a due date the check does not have, gives an empty text. Otherwise 5
// March 2024 gives "05/03/2024"; the month is upper-case MM because lower-case mm means minutes in
// Qt formats.
QString fechaCorta(const QDate& d)
{
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

// Collects the accounting lines of one check with codes and descriptions trimmed, so that callers
// can compare account codes directly. The catalogue is joined for the description, which means a
// line whose account is not in the company's catalogue does not come back. A non-blank excluir
// leaves out the lines of that account.
QList<LineaContableBanco> leerLineas(db::Connection& c, const QString& cia, const QString& ban,
                                     const QString& cta, qint64 numero,
                                     const QString& excluir = {})
{
    db::Query q(c);
    q.sql("select bdc.loc_codigo, bdc.cat_codigo, bdc.cco_codigo, bdc.bdc_debito,")
        .sql("       bdc.bdc_credito, cat.cat_descripcion")
        .sql("  from bancos_detalle_contable bdc, catalogo_cuentas cat")
        .sql(" where bdc.cia_codigo = :cia and bdc.bat_tipo = 'CHK'")
        .sql("   and bdc.ban_codigo = :ban and bdc.cta_numero = :cta and bdc.bat_numero = :num")
        .sql("   and cat.cia_codigo = bdc.cia_codigo and cat.cat_codigo = bdc.cat_codigo")
        .bind("cia", cia)
        .bind("ban", ban.trimmed())
        .bind("cta", cta.trimmed())
        .bind("num", numero);
    // The optional condition is appended while the statement still ends in its where clause; the
    // ordering has to be added after it, and nothing runs until open().
    if (!excluir.trimmed().isEmpty())
        q.sql("   and bdc.cat_codigo <> :excluir").bind("excluir", excluir.trimmed());
    // Item order is more than presentation: the layouts that print by account merge consecutive
    // lines of one account, so another order would change which lines are joined.
    q.sql(" order by bdc.bat_item").open();
    QList<LineaContableBanco> r;
    for (const db::Row& f : q.rows()) {
        LineaContableBanco l;
        l.loc_codigo = f.str("loc_codigo").trimmed();
        l.cat_codigo = f.str("cat_codigo").trimmed();
        l.cat_descripcion = f.str("cat_descripcion").trimmed();
        l.cco_codigo = f.str("cco_codigo").trimmed();
        l.debito = f.dbl("bdc_debito");
        l.credito = f.dbl("bdc_credito");
        r << l;
    }
    return r;
}

// Whether the text is a whole number (blank: no criterion).
std::optional<qint64> numeroCriterio(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Text such as "12a" is refused, and so is a number too large for 64 bits, since the
    // conversion fails for both. Blank text returned earlier as no value, which keeps it apart
    // from a typed 0, a real bound for the search.
    if (!ok) throw Rechazo(num::textoNoNumerico(t));
    return n;
}

// Turns a typed date into a search bound. Blank text, or a date mask with nothing but its slashes,
// means no bound. Anything else must be a real dd/MM/yyyy date: "31/02/2024" is refused with a
// message that names the field through campo.
std::optional<QDate> fechaCriterio(const QString& texto, const QString& campo)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == "/  /" || t == "  /  /    ") return std::nullopt;
    const QDate d = QDate::fromString(t, "dd/MM/yyyy");
    if (!d.isValid())
        throw Rechazo(QStringLiteral("La fecha de \"%1\" no es válida.").arg(campo));
    return d;
}

}  // namespace

// Gathers in one ChequeImpresion what the layouts may print: the check with its company, bank and
// account, then the location, the accounting lines and the total paid. The first query joins four
// tables, so the result is empty not only when the check is missing but also when its bank or
// account row is. A blank company code means the one of the session.
std::optional<ChequeImpresion> LeerChequeImpresion(db::Connection& c, const QString& cia_codigo,
                                                   const QString& loc_codigo,
                                                   const QString& ban_codigo,
                                                   const QString& cta_numero, qint64 bat_numero)
{
    const QString cia = cia_codigo.trimmed().isEmpty() ? gs_cia_codigo : cia_codigo;
    db::Query q(c);
    q.sql("select cia.cia_rnc, bat.bat_numero, bat.bat_numero_formulario, bat.bat_fecha,")
        .sql("       bat.bat_fecha_vence, bat.bat_beneficiario, bat.bat_monto, bat.bat_concepto,")
        .sql("       bat.cdc_codigo, bat.sup_codigo, ban.ban_descripcion, ban.ban_direccion,")
        .sql("       bac.cta_descripcion, bac.cta_titulo, bac.cta_formato_impresion,")
        .sql("       bac.cat_codigo, bac.cta_imprimir_rnc")
        .sql("  from companias cia, bancos_transacciones bat, bancos ban, bancos_cuentas bac")
        .sql(" where cia.cia_codigo = :cia and bat.cia_codigo = cia.cia_codigo")
        .sql("   and bat.bat_tipo = 'CHK' and bat.ban_codigo = :ban and bat.cta_numero = :cta")
        .sql("   and bat.bat_numero = :num")
        .sql("   and ban.cia_codigo = bat.cia_codigo and ban.ban_codigo = bat.ban_codigo")
        .sql("   and bac.cia_codigo = bat.cia_codigo and bac.ban_codigo = bat.ban_codigo")
        .sql("   and bac.cta_numero = bat.cta_numero")
        .bind("cia", cia)
        .bind("ban", ban_codigo.trimmed())
        .bind("cta", cta_numero.trimmed())
        .bind("num", bat_numero)
        .open();
    if (q.isEmpty()) return std::nullopt;
    ChequeImpresion k;
    k.cia_codigo = cia;
    k.ban_codigo = ban_codigo.trimmed();
    k.cta_numero = cta_numero.trimmed();
    k.bat_numero = bat_numero;
    k.bat_numero_formulario = q.integer("bat_numero_formulario");
    k.fecha = q.date("bat_fecha");
    k.vence = q.date("bat_fecha_vence");
    // Payee and concept are kept as stored, without trimming, and so is the print format; each
    // user of them decides how to treat the blanks.
    k.beneficiario = q.str("bat_beneficiario");
    k.monto = q.dbl("bat_monto");
    k.concepto = q.str("bat_concepto");
    k.cdc_codigo = q.str("cdc_codigo").trimmed();
    k.sup_codigo = q.str("sup_codigo").trimmed();
    k.cta_descripcion = q.str("cta_descripcion").trimmed();
    k.cta_titulo = q.str("cta_titulo").trimmed();
    k.cta_formato_impresion = q.str("cta_formato_impresion");
    k.cat_banco = q.str("cat_codigo").trimmed();
    k.imprimirRnc = q.str("cta_imprimir_rnc").trimmed() == "S";
    k.cia_rnc = q.str("cia_rnc").trimmed();
    k.ban_descripcion = q.str("ban_descripcion").trimmed();
    k.ban_direccion = q.str("ban_direccion").trimmed();
    // Starting values from the database. The register route may replace them with what its screen
    // shows, while the run prints them as they are. The values not filled in this function, such
    // as nombreCxp, conceptoDebCre and desglose, are left for the caller to set before it builds
    // the report.
    k.nombreBanco = k.ban_descripcion;
    k.cuentaNumero = k.cta_numero;

    db::Query l(c);
    l.sql("select loc_direccion, loc_telefono, loc_fax, loc_responsable from localidades")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .bind("cia", cia)
        .bind("loc", loc_codigo.trimmed())
        .open();
    // A location that is not found does not stop the check: address, telephone, fax and the
    // responsible person simply stay blank.
    if (!l.isEmpty()) {
        k.loc_direccion = l.str("loc_direccion").trimmed();
        k.loc_telefono = l.str("loc_telefono").trimmed();
        k.loc_fax = l.str("loc_fax").trimmed();
        k.loc_responsable = l.str("loc_responsable").trimmed();
    }
    // The list still includes the line of the bank's own ledger account. The modes that must not
    // print it leave it out later by comparing with cat_banco.
    k.contables = leerLineas(c, cia, k.ban_codigo, k.cta_numero, bat_numero);

    db::Query p(c);
    // A sum without group by gives one row even when the check has no detail, and coalesce turns
    // its null into 0, so the value can be read without testing for an empty result. The printing
    // run takes 0 to mean that there is no supplier to name.
    p.sql("select coalesce(sum(btd_monto), 0) as pagado from bancos_transacciones_detalle")
        .sql(" where cia_codigo = :cia and bat_tipo = 'CHK' and ban_codigo = :ban")
        .sql("   and cta_numero = :cta and bat_numero = :num")
        .bind("cia", cia)
        .bind("ban", k.ban_codigo)
        .bind("cta", k.cta_numero)
        .bind("num", bat_numero)
        .open();
    k.pagado = p.dbl("pagado");
    k.usuario = gs_usr_codigo;
    // The "Digito" text shows this moment, when the check was read, and not the moment the paper
    // comes out.
    k.momento = QDateTime::currentDateTime();
    return k;
}

// Works out the text of one field: the switch produces the value, and the last line puts the
// field's texto before it and its sufijo after it. Two cases leave early. Fijo returns its own
// text without the suffix, and Vence without a due date returns nothing at all, so that no lone
// caption is printed.
QString TextoCampoCheque(const CampoCheque& f, const DisenoCheque& d, const ChequeImpresion& k)
{
    // The day, month, year, box and long date cases share this date, which can be the due date
    // when the layout asks for it with vencePrimero. FechaCorta does not use it and prints the
    // check's own date.
    const QDate fecha = FechaChequeImpresa(k.fecha, k.vence, d.vencePrimero);
    QString v;
    switch (f.tipo) {
    case T::Fijo: return f.texto;
    case T::Numero: v = QString::number(k.bat_numero); break;
    // Six is a minimum width: 42 becomes "000042", while 1234567 keeps its seven digits.
    case T::NumeroCeros: v = QStringLiteral("%1").arg(k.bat_numero, 6, 10, QChar('0')); break;
    case T::NumeroCentrado: v = NumeroChequeCentrado(k.bat_numero); break;
    case T::NumeroFormulario: v = QString::number(k.bat_numero_formulario); break;
    case T::Dia: v = FechaChequeNombres(fecha).dia; break;
    case T::Mes: v = FechaChequeNombres(fecha).mes; break;
    case T::Ano: v = FechaChequeNombres(fecha).ano; break;
    case T::Ano2: v = AnoChequeDosDigitos(fecha); break;
    case T::DiaNumero: v = fecha.isValid() ? fecha.toString("dd") : QString(); break;
    case T::MesNumero: v = fecha.isValid() ? fecha.toString("MM") : QString(); break;
    case T::CasillaDia: v = FechaChequeCasillas(fecha, d.codigo).dia; break;
    case T::CasillaMes: v = FechaChequeCasillas(fecha, d.codigo).mes; break;
    case T::CasillaAno: v = FechaChequeCasillas(fecha, d.codigo).ano; break;
    case T::FechaLinea: v = FechaChequeLinea(fecha, d.codigo); break;
    case T::FechaTexto: v = FechaChequeTexto(fecha); break;
    case T::FechaCorta: v = fechaCorta(k.fecha); break;
    case T::FechaMesDiaAno: v = FechaChequeMesDiaAno(fecha); break;
    case T::Vence:
        if (!k.vence.isValid()) return {};
        v = fechaCorta(k.vence);
        break;
    case T::Beneficiario: v = BeneficiarioCheque(k.beneficiario, f.marco); break;
    case T::MontoPlano: v = MontoChequePlano(k.monto); break;
    case T::MontoEstrellas: v = MontoChequeEstrellas(k.monto); break;
    case T::MontoCentrado: v = MontoChequeCentrado(k.monto); break;
    case T::MontoFormato: v = FormatearNumero(k.monto, f.formato); break;
    case T::Letras: {
        const QString w = LetrasCheque(k.monto);
        // A positive rellenar decides the case, and marco then has no effect; the frame of
        // asterisks applies only when rellenar is 0.
        v = f.rellenar > 0 ? RellenarCheque(w, f.rellenar) : EnmarcarCheque(w, f.marco);
        break;
    }
    case T::Concepto: v = k.concepto; break;
    case T::ConceptoCorto: v = ConceptoChequeCorto(k.concepto, 35); break;
    case T::ConceptoDebCre: v = k.conceptoDebCre; break;
    case T::TituloCuenta: v = k.cta_descripcion; break;
    case T::CtaTitulo: v = k.cta_titulo; break;
    case T::Direccion: v = k.loc_direccion; break;
    case T::Telefono: v = "Telefono: " + k.loc_telefono + "   Fax: " + k.loc_fax; break;
    case T::Rnc: v = "RNC: " + k.cia_rnc; break;
    case T::RncCompania: v = "RNC  " + k.cia_rnc; break;
    case T::Responsable: v = k.loc_responsable; break;
    case T::NombreBanco: v = k.nombreBanco; break;
    case T::DireccionBanco: v = k.ban_direccion; break;
    case T::CuentaNumero: v = k.cuentaNumero; break;
    case T::Digito:
        v = "Digito: " + k.usuario + "   >  " + k.momento.toString("dd/MM/yyyy  hh:mm:ss");
        break;
    }
    // With number 42, texto "No. " and sufijo "-A" the field reads "No. 42-A". When the value is
    // empty, the two texts around it are still printed.
    return f.texto + v + f.sufijo;
}

// Converts the check's accounting lines into the rows the layout prints, already as text. An empty
// result makes the report leave out the line memos altogether; that happens with mode Ninguna,
// with a check without lines, or when the layout prints lines only with the detail and desglose is
// off.
QList<LineaCheque> LineasImpresasCheque(const DisenoCheque& d, const ChequeImpresion& k)
{
    QList<LineaCheque> r;
    using L = LineasChequeModo;
    if (d.lineasSoloDesglose && !k.desglose) return r;
    switch (d.lineas) {
    case L::Ninguna: break;
    case L::PorFila: r = LineasChequePorFila(k.contables); break;
    case L::PorCuenta: r = LineasChequePorCuenta(k.contables); break;
    case L::PorCuentaCxp: r = LineasChequePorCuenta(k.contables, k.nombreCxp, k.pagado); break;
    case L::Cuentas:
    case L::CuentasCentro:
        for (const LineaContableBanco& l : k.contables)
            r << LineaCheque{l.cat_codigo, l.cat_descripcion,
                             d.lineas == L::CuentasCentro ? l.cco_codigo : QString(),
                             MontoChequePlano(l.debito), MontoChequePlano(l.credito)};
        break;
    case L::Resumen:
        // Each remaining line prints a single amount, debit plus credit: a line with debit 1500
        // and credit 0 shows 1500, and one with credit 200 shows 200. The amount goes in the debit
        // position, so a layout in this mode shows it through column 3. The description is
        // attached to the code itself, not put in its own column, and only when both the layout
        // and the run ask for it.
        for (const LineaContableBanco& l : k.contables) {
            if (l.cat_codigo.trimmed() == k.cat_banco) continue;
            QString codigo = l.cat_codigo;
            if (d.resumenDescripcion && k.desglose) codigo += "      " + l.cat_descripcion;
            r << LineaCheque{codigo, {}, {}, FormatearNumero(l.debito + l.credito, "##,###,##0.00"),
                             {}};
        }
        break;
    }
    // The cut comes after merging, so the limit counts printed rows and not accounting lines. With
    // maxLineas 10 and 13 rows, the last three are dropped without any mark on the paper.
    if (d.maxLineas > 0 && r.size() > d.maxLineas) r = r.mid(0, d.maxLineas);
    return r;
}

// Builds the whole report from the layout and the check's values. The texts are computed here
// once, so changing the ChequeImpresion afterwards has no effect on the report. The pass counter
// is a shared pointer because the print callback keeps its own hold on it.
ReporteCheque::ReporteCheque(const DisenoCheque& d, const ChequeImpresion& k)
    : reporte_(std::make_unique<report::Report>(d.nombre)), pasadas_(std::make_shared<int>(0))
{
    report::Report& r = *reporte_;
    r.setDocumentName(QStringLiteral("CHEQUE"));
    r.page().setSize(d.anchoPapel, d.altoPapel);
    r.page().setMargins(d.margenIzq, d.margenSup, d.margenDer, d.margenInf);
    r.setPreviewMaximized(d.maximizada);
    // One row per copy: the plain-paper layout with two copies lays each out on its own page,
    // so each copy is a pass of its own.
    QList<QVariantList> filas;
    // A layout with copias 2 gets the rows 1 and 2; one with 0 still gets a single row.
    for (int i = 1; i <= std::max(1, d.copias); ++i) filas << QVariantList{i};
    r.setData(report::Data({"copia"}, filas));

    // A hair under the page body, so the check never spills onto a page of its own.
    const double cuerpoMaximo = d.altoPapel - d.margenSup - d.margenInf - d.altoPie - 0.5;
    // With the default paper and margins and no stub the limit is 279.4 - 6.35 - 6.35 - 0 - 0.5 =
    // 266.2, so a body of 100 stays at 100 and one of 270 is lowered to 266.2.
    report::Band& cuerpo =
        r.detail().setName("cuerpo").setHeight(std::min(d.altoCuerpo, cuerpoMaximo));
    report::Band* pie = d.altoPie > 0 ? &r.pageFooter().setHeight(d.altoPie) : nullptr;
    QList<report::Element*> decoraciones;

    int n = 0;
    for (const CampoCheque& f : d.campos) {
        // A field meant for the stub falls back to the body when the layout has no stub height,
        // because in that case there is no footer band to hold it.
        report::Band& b = f.banda == BandaCheque::Pie && pie ? *pie : cuerpo;
        const QString nombre = QStringLiteral("c%1").arg(++n);
        const bool memo = f.tipo == T::Concepto;
        report::Element& e = memo ? b.add(report::ElementKind::Memo, nombre)
                                  : b.label(TextoCampoCheque(f, d, k), nombre);
        if (memo) {
            e.setText(TextoCampoCheque(f, d, k));
            // The concept is the one field printed as a memo. Below a height of 10 it may grow
            // with its text, and from 10 on it keeps its box. Tall boxes, and those wider than
            // 100, are justified; the field's own alinear is not applied to a memo.
            e.setStretch(f.alto < 10);
            if (f.alto >= 10 || f.ancho > 100) e.align(report::Align::Justify);
        }
        e.at(f.x, f.y).size(f.ancho, f.alto);
        e.setFont(report::Font{f.familia, f.puntos, f.negrita, false, f.subrayado});
        if (!memo) e.align(f.alinear);
        // The element is still created and only hidden, so the numbering of the fields is the same
        // whether or not the account prints the tax number.
        if (f.soloRnc && !k.imprimirRnc) e.setVisible(false);
        if (f.decoracion) decoraciones << &e;
    }

    const QList<LineaCheque> lineas = LineasImpresasCheque(d, k);
    if (!lineas.isEmpty()) {
        // The height follows from the number of rows left after the layout's limit, and the
        // columns share it.
        const double alto = AltoMemoCheque(int(lineas.size()), d.altoCorrida);
        for (const ColumnaCheque& col : d.columnas) {
            QStringList textos;
            // Each column is one memo with a text line per row. A blank value is added too, since
            // skipping it would move the later rows up and a debit would end up beside another
            // account.
            for (const LineaCheque& l : lineas) {
                switch (col.columna) {
                case 0: textos << l.codigo; break;
                case 1: textos << l.descripcion; break;
                case 2: textos << l.auxiliar; break;
                case 3: textos << l.debito; break;
                default: textos << l.credito; break;
                }
            }
            report::Element& e = cuerpo.add(report::ElementKind::Memo,
                                            QStringLiteral("lineas%1").arg(col.columna));
            e.setText(textos.join('\n'));
            e.at(col.x, d.lineasY).size(col.ancho, alto).setStretch(true);
            e.setFont(report::Font{"Arial", d.puntosLineas, d.negritaLineas});
            e.align(col.alinear);
        }
    }

    int t = 0;
    for (const MosaicoCheque& m : d.mosaicos) {
        // The step spreads the pictures so that the first and last fall exactly on xPrimero and
        // xUltimo: five from 10 to 90 give (90 - 10) / 4 = 20, that is 10, 30, 50, 70 and 90. A
        // single picture has no gap to divide by and stays at xPrimero.
        const double paso = m.cuantos > 1 ? (m.xUltimo - m.xPrimero) / (m.cuantos - 1) : 0;
        for (int i = 0; i < m.cuantos; ++i)
            cuerpo.image(QStringLiteral("mosaico%1").arg(++t))
                .at(m.xPrimero + i * paso, m.y)
                .size(m.ancho, m.alto)
                .setImageData(imagenNeutraCheque())
                .setFit(report::ImageFit::Stretch);
    }
    int g = 0;
    for (const FiguraCheque& f : d.figuras) {
        const QString nombre = QStringLiteral("figura%1").arg(++g);
        report::Element* e = nullptr;
        switch (f.tipo) {
        case FiguraCheque::Tipo::Marco:
            e = &cuerpo.box(nombre).at(f.x, f.y).size(f.ancho, f.alto).setPen(0.3);
            break;
        case FiguraCheque::Tipo::Linea:
            // A rule is horizontal: it runs from x to x + ancho at height y, and the figure's alto
            // is not used.
            e = &cuerpo.line(f.x, f.y, f.x + f.ancho, f.y, nombre).setPen(0.2);
            break;
        case FiguraCheque::Tipo::Logo:
            e = &cuerpo.image(nombre).at(f.x, f.y).size(f.ancho, f.alto)
                     .setImageData(imagenNeutraCheque()).setFit(report::ImageFit::Stretch);
            break;
        }
        if (f.decoracion) decoraciones << e;
    }

    // The sub-report takes the accounting lines straight from the check. The row limit, the detail
    // switch and the omission of the bank's own account, which LineasImpresasCheque applies,
    // therefore have no effect here. Amounts are passed as numbers and get their format in the
    // fields below.
    if (d.subreporte) {
        report::Band& s = r.summary().setHeight(d.subreporteY + 1);
        report::Report& sub =
            s.subReport("detallecontable").at(0, d.subreporteY).size(203.2, 0).subReport();
        QList<QVariantList> filasSub;
        for (const LineaContableBanco& l : k.contables)
            filasSub << QVariantList{l.cat_codigo, l.cat_descripcion, l.debito, l.credito};
        sub.setData(report::Data({"cat_codigo", "cat_descripcion", "bdc_debito", "bdc_credito"},
                                 filasSub));
        report::Band& det = sub.detail().setHeight(4.8);
        const report::Font fuente{"Arial", 10, true};
        det.field("cat_codigo").at(0, 0).size(30, 4.6).setFont(fuente);
        // Without the description its space stays empty: the amounts keep their places at 135 and
        // 168, and the last one ends at 198, inside the 203.2 of the sub-report.
        if (d.subreporteDescripcion)
            det.field("cat_descripcion").at(32, 0).size(100, 4.6).setFont(fuente);
        det.field("bdc_debito").at(135, 0).size(30, 4.6).setFont(fuente)
            .setFormat(d.formatoSubreporte).alignRight();
        det.field("bdc_credito").at(168, 0).size(30, 4.6).setFont(fuente)
            .setFormat(d.formatoSubreporte).alignRight();
    }

    if (d.pasadas) {
        std::shared_ptr<int> pasadas = pasadas_;
        report::Report* rep = reporte_.get();
        // Only output to the printer counts as a pass. With two copies, the first pass hides the
        // decorations and the second shows them; on any other device the callback returns before
        // touching either the counter or the elements. The counter is not reset, so printing the
        // same object again would continue from the passes already made. The captured pointers
        // refer to elements of this report and are valid only while it lives.
        cuerpo.onBeforePrint([pasadas, rep, decoraciones] {
            if (rep->device() != report::Device::Printer) return;
            ++*pasadas;
            for (report::Element* e : decoraciones) e->setVisible(*pasadas >= 2);
        });
    }
}

ReporteCheque::~ReporteCheque() = default;

namespace {

// The one way out for both routes. A function given by the caller replaces the printing completely
// and receives directo to act on. Without it, directo prints with no dialog, and otherwise the
// report's normal print is used. The result matters to the printing run, which marks a check only
// on true.
bool presentarCheque(report::Report& r, bool directo, const PresentarCheque& presentar)
{
    if (presentar) return presentar(r, directo);
    if (directo) {
        r.setShowPrintDialog(false);
        return r.printToPrinter();
    }
    return r.print();
}

}  // namespace

// Prints one check from the check register. False means it was refused: the message has been shown
// and campo, when given, holds the name of the field at fault. True means the report was
// presented, even if the user then cancelled, since the result of the presentation is not looked
// at. The check's printed mark is not updated here.
bool ImprimirChequeRegistro(db::Connection& c, const QString& ban_codigo,
                            const QString& cta_numero, const QString& numero,
                            const QString& nombreBanco, const QString& beneficiario,
                            const QString& sup_codigo, QString* campo,
                            const PresentarCheque& presentar)
{
    auto parar = [&](const QString& nombre, const QString& texto) {
        if (campo) *campo = nombre;
        ui::mostrarError(texto);
        return false;
    };
    if (ban_codigo.trimmed().isEmpty()) return parar("ban_codigo", kBcoFaltaBanco);
    if (numero.trimmed().isEmpty()) return parar("bat_numero", kBcoFaltaNumeroCheque);
    bool ok = false;
    const qint64 n = numero.trimmed().toLongLong(&ok);
    if (!ok) return parar("bat_numero", num::textoNoNumerico(numero.trimmed()));
    std::optional<ChequeImpresion> k =
        LeerChequeImpresion(c, gs_cia_codigo, gs_loc_codigo, ban_codigo, cta_numero, n);
    if (!k) return parar("bat_numero", kBcoTransaccionNoEncontrada);
    // The code is put in upper case but not trimmed, whereas the printing run trims it and leaves
    // its case alone.
    const QString codigo = k->cta_formato_impresion.toUpper();
    const DisenoCheque* d = BuscarDisenoCheque(DisenosRegistroCheques(), codigo);
    // No layout is not an error on this route: the check comes out as a general bank transaction
    // report that receives the format code.
    if (!d) {
        const ComprobanteBanco datos = LeerComprobanteBanco(
            c, gs_cia_codigo, gs_loc_codigo, kBatCheque, k->ban_codigo, k->cta_numero, n);
        auto r = CrearReporteTransaccionBanco(datos, QStringLiteral("CHEQUE"), codigo);
        r->setPreviewMaximized(true);
        presentarCheque(*r, false, presentar);
        return true;
    }
    // The bank name on the screen takes precedence over the stored one; a blank one leaves the
    // database value in place.
    if (!nombreBanco.trimmed().isEmpty()) k->nombreBanco = nombreBanco.trimmed();
    k->cuentaNumero = cta_numero.trimmed();
    // Layout "10" names the payables line after the payee on the screen, and only with a
    // supplier entered there.
    k->nombreCxp = sup_codigo.trimmed().isEmpty() ? QString() : beneficiario;
    // Only layouts with passes look up the concept. A check without a concept code goes on with an
    // empty description, but a code missing from the table stops the printing, with an empty field
    // name because no input field is to blame.
    if (d->pasadas && !k->cdc_codigo.isEmpty()) {
        db::Query q(c);
        q.sql("select cdc_descripcion from conceptos_debitos_creditos")
            .sql(" where cia_codigo = :cia and cdc_codigo = :cdc")
            .bind("cia", gs_cia_codigo)
            .bind("cdc", k->cdc_codigo)
            .open();
        if (q.isEmpty()) return parar({}, kBcoConceptoNoEncontrado);
        k->conceptoDebCre = q.str("cdc_descripcion").trimmed();
    }
    // The report lives in this local object, so a presentar function has to finish with it before
    // returning and must not keep the reference.
    ReporteCheque r(*d, *k);
    presentarCheque(r.reporte(), false, presentar);
    return true;
}

// ---- The printing run ----

QList<ChequeListado> BuscarChequesImpresion(db::Connection& c, const CriteriosImpresionCheques& k)
{
    // The criteria are checked before any query is made. A refusal is thrown instead of shown, so
    // the caller has to catch it and display it.
    if (k.ban_codigo.trimmed().isEmpty()) throw RechazoCampoBanco("ban_codigo", kBcoFaltaBanco);
    if (k.cta_numero.trimmed().isEmpty())
        throw RechazoCampoBanco("cta_numero", kBcoFaltaCuentaCorrida);
    const auto desde = numeroCriterio(k.numeroDesde);
    const auto hasta = numeroCriterio(k.numeroHasta);
    const auto fDesde = fechaCriterio(k.fechaDesde, QStringLiteral("Desde Fecha"));
    const auto fHasta = fechaCriterio(k.fechaHasta, QStringLiteral("Hasta Fecha"));
    db::Query q(c);
    q.sql("select ban_codigo, bat_numero, bat_fecha, bat_beneficiario, bat_monto")
        .sql("  from bancos_transacciones")
        .sql(" where cia_codigo = :cia and bat_tipo = 'CHK' and ban_codigo = :ban")
        .sql("   and cta_numero = :cta")
        .bind("cia", gs_cia_codigo)
        .bind("ban", k.ban_codigo.trimmed())
        .bind("cta", k.cta_numero.trimmed());
    if (!k.sup_codigo.trimmed().isEmpty())
        q.sql("   and sup_codigo = :sup").bind("sup", k.sup_codigo.trimmed());
    if (!k.beneficiario.trimmed().isEmpty())
        q.sql("   and bat_beneficiario = :ben").bind("ben", k.beneficiario);
    // Number and date bounds are inclusive and independent: giving only the lower one searches
    // from there on, and the same number in both finds that single check.
    if (desde) q.sql("   and bat_numero >= :nd").bind("nd", *desde);
    if (hasta) q.sql("   and bat_numero <= :nh").bind("nh", *hasta);
    if (fDesde) q.sql("   and bat_fecha >= :fd").bind("fd", *fDesde);
    if (fHasta) q.sql("   and bat_fecha <= :fh").bind("fh", *fHasta);
    // A null bat_estado is left out as well as 'R', because in SQL a comparison with null is not
    // true.
    q.sql("   and bat_estado <> 'R'");
    // Without reimprimir only checks still marked 'N' are listed. The run changes that mark to
    // 'S', so a check it has printed no longer appears in a normal search.
    if (!k.reimprimir) q.sql("   and bat_ind_impreso = 'N'");
    q.sql(" order by bat_numero").open();
    QList<ChequeListado> r;
    for (const db::Row& f : q.rows())
        r << ChequeListado{f.str("ban_codigo").trimmed(), f.integer("bat_numero"),
                           f.date("bat_fecha"), f.str("bat_beneficiario"), f.dbl("bat_monto")};
    return r;
}

// Gives the check's accounting lines without those of the ledger account tied to the bank account.
// If that is 1101 and the lines are 6105 and 1101, only 6105 remains. When the bank account is not
// found or has no ledger code, nothing is removed.
QList<LineaContableBanco> DetalleContableChequeSinBanco(db::Connection& c,
                                                        const QString& ban_codigo,
                                                        const QString& cta_numero,
                                                        qint64 bat_numero)
{
    const auto cuenta = LeerCuentaBanco(c, gs_cia_codigo, ban_codigo, cta_numero);
    const QString excluir = cuenta ? cuenta->cat_codigo : QString();
    QList<LineaContableBanco> r =
        leerLineas(c, gs_cia_codigo, ban_codigo, cta_numero, bat_numero);
    r.erase(std::remove_if(r.begin(), r.end(),
                           [&](const LineaContableBanco& l) {
                               return !excluir.isEmpty() && l.cat_codigo == excluir;
                           }),
            r.end());
    return r;
}

// Prints the given checks in the order of the list and returns the numbers that were presented
// successfully and marked. An unknown account or a format without a layout stops everything before
// the first check, with a message and an empty list.
QList<qint64> ImprimirChequesCorrida(db::Connection& c, const QString& ban_codigo,
                                     const QString& cta_numero, const QList<qint64>& numeros,
                                     bool desglose, bool vistaPrevia,
                                     const PresentarCheque& presentar)
{
    QList<qint64> impresos;
    const auto cuenta = LeerCuentaBanco(c, gs_cia_codigo, ban_codigo, cta_numero);
    if (!cuenta) {
        ui::mostrarError(kBcoCuentaBancoNoEncontrada);
        return impresos;
    }
    const QString codigo = cuenta->cta_formato_impresion.trimmed();
    const DisenoCheque* d = BuscarDisenoCheque(DisenosImpresionCheques(), codigo);
    if (!d) {
        ui::mostrarError(SinDisenoCheque(codigo));
        return impresos;
    }
    // These two formats go to the printer without a dialog for each check, unless a preview was
    // asked for.
    const bool directo = (codigo == "9" || codigo == "10") && !vistaPrevia;
    for (const qint64 n : numeros) {
        std::optional<ChequeImpresion> k =
            LeerChequeImpresion(c, gs_cia_codigo, gs_loc_codigo, ban_codigo, cta_numero, n);
        if (!k) {
            ui::mostrarError(kBcoChequeNoEncontrado);
            // A number that is not found is reported and skipped; the rest of the run continues.
            continue;
        }
        k->desglose = desglose;
        // The supplier is looked up only when the check has one and its detail adds up to more
        // than 0. Otherwise nombreCxp stays as it was read. The register route takes this name
        // from its screen instead.
        if (!k->sup_codigo.isEmpty() && k->pagado > 0)
            k->nombreCxp = BuscarSuplidor(k->sup_codigo).trimmed();
        ReporteCheque r(*d, *k);
        // A cancelled or failed presentation leaves the check unmarked and out of the result, so
        // it can still be found as pending. The update has to stay after this test and inside the
        // loop, so that each check is marked on its own outcome.
        if (!presentarCheque(r.reporte(), directo, presentar)) continue;
        db::Query u(c);
        u.sql("update bancos_transacciones set bat_ind_impreso = 'S'")
            .sql(" where cia_codigo = :cia and bat_tipo = 'CHK' and ban_codigo = :ban")
            .sql("   and cta_numero = :cta and bat_numero = :num")
            .bind("cia", gs_cia_codigo)
            .bind("ban", ban_codigo.trimmed())
            .bind("cta", cta_numero.trimmed())
            .bind("num", n)
            .exec();
        impresos << n;
    }
    return impresos;
}
