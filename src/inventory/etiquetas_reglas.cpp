/*
 * Builds the command text that label printers receive and gathers the settings and article data
 * behind it. On the printing path, DatosFilaEtiqueta reads an article, works out its cost with
 * CostoEtiqueta and codes it with CodificarCostoLetras; ComandosEtiqueta then lays the result out
 * for the chosen size. The queries are bounded by the session globals for company, inventory type
 * or location, so those must be set before any of them runs. The remaining functions read the
 * workstation's settings, resolve typed codes, list articles to label and write the completive
 * label.
 */
#include "inventory/etiquetas_reglas.h"

#include "core/context/archivoslocales.h"
#include "core/lookups/contiene.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "inventory/articulos_reglas.h"
#include "inventory/motorexistencias.h"
#include "platform/db/error.h"

using devices::CommandStream;

QString CodificarCostoLetras(const QString& texto, const QString& palabraClave)
{
    // With the key word MURCIELAGO, "105.50" becomes "MOI.IO": 1 takes the 1st letter, 0 the 10th
    // and 5 the 5th. A thousands comma is refused like a minus sign, so callers must format the
    // number without grouping.
    QString s;
    for (const QChar ch : texto) {
        if (ch == QLatin1Char('.')) {
            s += ch;
        } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            const int d = ch.digitValue();
            const int posicion = d == 0 ? 10 : d;
            // A key word shorter than ten characters drops digits silently: with four letters, 0
            // and 5 to 9 leave no trace, so different amounts can give the same code.
            if (posicion <= palabraClave.size()) s += palabraClave.at(posicion - 1);
        } else {
            throw db::Error(num::textoNoNumerico(texto));
        }
    }
    return s;
}

QStringList NombresTamanosEtiqueta()
{
    // The position in this list is the value of TamanoEtiqueta, so both must keep the same order
    // and length: "Góndola" is at index 7, as kGondola is.
    return {"Pequeñas", "Medianas",           "Grandes", "Horizontal",      "2 1/4 X 1 1/4",
            "2 X 1",    "Costo Comb.",        "Góndola", "Pequeñas sin CB", "2 X 1 con precio",
            "Grafica",  "2 1/4 X 1 1/4 Comb."};
}

ConfiguracionEtiquetas LeerConfiguracionEtiquetas(const QString& parPuertoSalidaLabel)
{
    // The order of the steps sets which source wins: defaults first, then the inventory parameter,
    // then puertocb.txt on top of both.
    ConfiguracionEtiquetas cfg;
    cfg.salidaLabel =
        parPuertoSalidaLabel.trimmed().isEmpty() ? QStringLiteral("LPT1") : parPuertoSalidaLabel;
    // Every line of puertocb.txt is required; a failure keeps what was read before it.
    const auto linea = [](const ArchivoLocal& f, int i) {
        // The exception does not leave the function: the catch below turns it into cfg.error, and
        // the assignments already made remain.
        if (i >= f.lineas.size()) throw db::Error(kErrorArchivosEtiquetas);
        return f.lineas.at(i);
    };
    const auto marca = [&](const ArchivoLocal& f, int i, bool& destino) {
        const QString v = linea(f, i);
        // A blank line keeps the default instead of meaning no. Any other text sets the flag, and
        // only "s" or "S" sets it to true.
        if (!v.trimmed().isEmpty()) destino = v.toLower() == QLatin1String("s");
    };
    try {
        const ArchivoLocal puertos = LeerArchivoLocal(CarpetaArchivo::Instalacion, "puertocb.txt");
        if (puertos.existe) {
            cfg.puerto = linea(puertos, 0);
            // This replaces the parameter's value even when the line is blank; the LPT1 fallback
            // above is not applied again.
            cfg.salidaLabel = linea(puertos, 1);
            const QString tamano = linea(puertos, 2);
            if (!tamano.trimmed().isEmpty()) {
                bool ok = false;
                const int t = tamano.toInt(&ok);
                // The number must be a TamanoEtiqueta value, 0 to 11. Text such as "12" or "x"
                // stops the reading here, so the flags after it keep their defaults. A size added
                // after kDosYCuartoComb needs this limit moved.
                if (!ok || t < 0 || t > kDosYCuartoComb) throw db::Error(kErrorArchivosEtiquetas);
                cfg.tamano = t;
            }
            marca(puertos, 3, cfg.precio);
            marca(puertos, 4, cfg.precioLetras);
            marca(puertos, 5, cfg.costo);
            // The tax setting has no line of its own in the file and follows the cost flag.
            // Without puertocb.txt both stay true.
            cfg.sumarItbis = cfg.costo;
        }
        // Tested after the file is read, so an "N" from either the parameter or puertocb.txt
        // switches the second line off.
        if (cfg.salidaLabel.toUpper() == QLatin1String("N")) cfg.segundaLinea = false;
        const ArchivoLocal header =
            LeerArchivoLocal(CarpetaArchivo::Instalacion, "headerlabel.txt");
        if (header.existe) cfg.header = header.linea(0);
    } catch (const db::Error&) {
        // Only db::Error is turned into the flag. The caller gets a usable but partial
        // configuration and has to look at error to know it.
        cfg.error = true;
    }
    return cfg;
}

namespace {

// Characters from..to of the text, counted from 1; empty beyond its end.
QString trozo(const QString& s, int desde, int hasta)
{
    // QString::mid counts from 0 and takes a length, so 26..50 becomes mid(25, 25). Short text
    // gives a shorter or empty piece, which lets callers test the second half for blank.
    return s.mid(desde - 1, hasta - desde + 1);
}

bool enBlanco(const QString& s)
{
    return s.trimmed().isEmpty();
}

void encabezado(CommandStream& s, int tamano)
{
    // Sizes not named here share the last branch, so a new size gets that setup unless it is given
    // its own. The setup has to come before the label's fields.
    if (tamano == kMedianas) {
        s.line("q400").line("Q600,40").line("N").line("ZT").line("D13");
    } else if (tamano == kHorizontal) {
        s.line("S5").line("q288").line("Q600,B40+4").line("N").line("ZT").line("D5");
    } else {
        s.line("q288").line("Q156,20").line("N").line("ZT").line("D13");
    }
}

void fin(CommandStream& s, const QString& impresion)
{
    // Closes a label after its fields are written; impresion is the print command with its count,
    // such as "P3".
    s.line(impresion).line(QStringLiteral("FK\"*\""));
}

}  // namespace

CommandStream ComandosEtiqueta(const DatosEtiqueta& d, const OpcionesEtiqueta& o)
{
    CommandStream s;
    const int t = o.tamano;
    // Leaves before the price is coded, so a price that cannot be coded raises no error for the
    // graphic label.
    if (t == kGrafica) return s;

    QString d1, d2;
    // Splits the description into two printed lines by the width of the size; what exceeds the
    // second piece is not printed. With 29 characters a line, a 70-character description loses its
    // last 12. The medium label prints no description, so both pieces stay empty.
    switch (t) {
        case kPequenas:
        case kPequenasSinCB:
            d1 = trozo(d.descripcion, 1, 25);
            d2 = trozo(d.descripcion, 26, 50);
            break;
        case kMedianas:
            break;
        case kDosPorUnoPrecio:
            d1 = trozo(d.descripcion, 1, 24).trimmed();
            d2 = trozo(d.descripcion, 25, 48).trimmed();
            break;
        case kDosYCuarto:
        case kCostoComb:
        case kDosYCuartoComb:
            d1 = trozo(d.descripcion, 1, 29).trimmed();
            d2 = trozo(d.descripcion, 30, 58).trimmed();
            break;
        default:
            d1 = trozo(d.descripcion, 1, 29);
            d2 = trozo(d.descripcion, 30, 58);
            break;
    }
    const QString precioSimple = FormatearNumero(d.precio, "#0.00").trimmed();
    // Coded before the size is considered, so with precioLetras on a negative price throws even
    // for a size that would not print it. The "#0.00" form has no grouping comma, which the coder
    // would reject.
    QString precioTexto =
        o.precioLetras ? CodificarCostoLetras(precioSimple, d.palabraClave) : precioSimple;
    QString costo = d.costoLetras;
    // Only some sizes use this fallback to the article code; the others send codigoBarra as it is,
    // even when blank.
    const QString codigoOBarra = enBlanco(d.codigoBarra) ? d.codigo : d.codigoBarra;
    const QString codigo = d.codigo.trimmed();
    // The combined sizes put these around the amounts. Code "AB1234" gives "AB" and "34"; a code
    // under four characters repeats some, as "ABC" gives "AB" and "BC".
    const QString prefijo = codigo.left(2);
    const QString sufijo = codigo.right(2);
    const QString impresion = QStringLiteral("P") + QString::number(d.cantidad);
    const bool conHeader = !enBlanco(o.header);

    encabezado(s, t);
    switch (t) {
        case kPequenas:
            s.quoted("A025,005,0,1,1,1,N,", d.compania);
            s.quoted("A025,020,0,1,1,1,N,", d1);
            if (!enBlanco(d2)) s.quoted("A025,035,0,1,1,1,N,", d2);
            // A price printed alone takes the left column; with a cost beside it, the price moves
            // to the right so the two do not overlap.
            if (o.precio && !o.costo) {
                s.quoted("A025,050,0,1,2,1,N,", "P:" + precioTexto);
            } else {
                if (o.costo) s.quoted("A025,050,0,1,2,1,N,", "C:" + costo);
                if (o.precio) s.quoted("A150,050,0,1,2,1,N,", "P:" + precioTexto);
            }
            s.quoted("B025,065,0,1,2,3,045,B,", d.codigoBarra);
            fin(s, impresion);
            break;
        case kPequenasSinCB:
            s.quoted("A025,005,0,1,1,1,N,", d.compania);
            s.quoted("A025,035,0,1,1,1,N,", d1);
            if (!enBlanco(d2)) s.quoted("A025,050,0,1,1,1,N,", d2);
            if (o.costo) s.quoted("A025,080,0,1,2,1,N,", "C:" + costo);
            if (o.precio) s.quoted("A025,095,0,1,2,1,N,", "P:" + precioTexto);
            s.quoted("A025,115,0,1,2,1,N,", d.codigo);
            fin(s, impresion);
            break;
        case kMedianas:
            s.quoted("B400,115,0,1,2,3,080,B,", d.codigoBarra);
            // The count is fixed at one here, so d.cantidad has no effect on this size.
            fin(s, QStringLiteral("P1"));
            break;
        case kGrandes:
            // Three layouts share this size. Without a header both description pieces print and
            // segundaLinea is not consulted. With one, the header takes the first row, and
            // segundaLinea decides whether the second piece prints or the rows below it move up by
            // 35.
            if (!conHeader) {
                s.quoted("A000,025,0,1,2,2,N,", d1);
                s.quoted("A000,075,0,1,1,3,N,", d2);
                s.quoted("A000,120,0,1,1,3,N,", d.referencia);
                s.quoted("B000,165,0,1,3,6,080,B,", codigoOBarra);
                // The cost depends on there being a coded cost, not on o.costo. To leave it off
                // this size, costoLetras has to be empty.
                if (!enBlanco(costo)) s.quoted("A000,210,0,1,3,3,N,", costo);
            } else if (o.segundaLinea) {
                s.quoted("A000,025,0,1,2,2,N,", o.header);
                s.quoted("A000,075,0,1,1,3,N,", d1);
                s.quoted("A000,110,0,1,1,3,N,", d2);
                s.quoted("A000,145,0,1,1,3,N,", d.referencia);
                s.quoted("B000,180,0,1,3,6,080,B,", codigoOBarra);
                if (!enBlanco(costo)) s.quoted("A000,215,0,1,3,3,N,", costo);
            } else {
                s.quoted("A000,025,0,1,2,2,N,", o.header);
                s.quoted("A000,075,0,1,1,3,N,", d1);
                s.quoted("A000,110,0,1,1,3,N,", d.referencia);
                s.quoted("B000,145,0,1,3,6,080,B,", codigoOBarra);
                if (!enBlanco(costo)) s.quoted("A000,180,0,1,3,3,N,", costo);
            }
            fin(s, impresion);
            break;
        case kHorizontal:
            s.quoted("A050,270,1,3,1,1,N,", d.codigoBarra);
            s.quoted("B120,270,1,1,2,2,060,N,", d.codigoBarra);
            s.quoted("A260,020,1,4,2,1,N,", d.compania);
            s.quoted("A210,020,1,4,2,1,N,", d1);
            if (!enBlanco(d2)) s.quoted("A165,020,1,4,2,1,N,", d2);
            // Cost and price share one position, so exactly one is printed. The choice rests on
            // o.costo alone: o.precio is not consulted, and the price is never coded in letters
            // here.
            if (o.costo)
                s.quoted("A100,020,1,1,5,2,N,", costo);
            else
                s.quoted("A100,020,1,1,5,2,N,",
                         o.simboloMoneda + " " + FormatearNumero(d.precio, "###,##0.00"));
            fin(s, impresion);
            break;
        case kDosYCuarto:
        case kDosYCuartoComb:
            // The wrapping happens even when the cost is empty. With code "AB1234", the cost "MOI"
            // prints as "C:ABMOI34" and an empty one as "C:AB34".
            if (t == kDosYCuartoComb) {
                costo = prefijo + costo + sufijo;
                precioTexto = prefijo + precioTexto + sufijo;
            }
            s.quoted("A000,005,0,1,1,1,N,", d.compania);
            s.quoted("A000,025,0,1,1,2,N,", d1);
            // The reference takes the second row when the description fits in the first 29
            // characters, so a longer description hides it.
            s.quoted("A000,055,0,1,1,3,N,", enBlanco(d2) ? d.referencia.trimmed() : d2);
            if (o.costo) s.quoted("A000,095,0,1,1,3,N,", "C:" + costo);
            // precioLetras is enough to print the coded price, even with o.precio off. The plain
            // price is formatted afresh from d.precio, so it does not carry the combined size's
            // prefix and suffix.
            if (o.precioLetras)
                s.quoted("A150,095,0,1,1,3,N,", "P:" + precioTexto);
            else if (o.precio)
                s.quoted("A150,095,0,1,1,3,N,", "RD$ " + FormatearNumero(d.precio, "#,0.00"));
            s.quoted("B000,135,0,1,3,6,080,B,", codigoOBarra);
            fin(s, impresion);
            break;
        case kDosPorUno:
            s.quoted("A000,005,0,1,1,1,N,", d.compania);
            s.quoted("A000,020,0,1,1,1,N,", d1);
            if (!enBlanco(d2)) s.quoted("A000,035,0,1,1,1,N,", d2);
            // This size prints the price in figures even when precioLetras is on.
            if (o.precio)
                s.quoted("A000,050,0,2,1,2,N,", "RD$" + FormatearNumero(d.precio, "#,0.00"));
            if (o.costo) s.quoted("A000,095,0,1,2,1,N,", costo);
            s.quoted("B000,110,0,1,2,3,045,B,", d.codigoBarra);
            fin(s, impresion);
            break;
        case kCostoComb:
        case kDosPorUnoPrecio: {
            // One label per block: the whole block, header included, once per label.
            CommandStream bloque;
            bloque.quoted("A000,000,0,2,0,0,N,", d.compania);
            bloque.quoted("A000,020,0,2,1,1,N,", d1);
            bloque.quoted("A000,040,0,2,1,1,N,", d2);
            // The price is in whole units between the code's ends: 1250 for code "AB1234" prints
            // as "AB125034". The cost is wrapped the same way, and neither depends on o.precio or
            // o.costo.
            if (t == kCostoComb) {
                bloque.quoted("B000,060,0,1,2,3,030,B,", d.codigoBarra);
                bloque.quoted("A000,120,0,2,1,2,N,",
                              prefijo + FormatearNumero(d.precio, "#0") + sufijo);
                bloque.quoted("A180,120,0,2,1,2,N,", prefijo + costo + sufijo);
            } else {
                bloque.quoted("B000,060,0,1,3,6,080,B,", d.codigoBarra);
                bloque.quoted("A180,120,0,2,1,2,N,", FormatearNumero(d.precio, "#,0.00"));
            }
            fin(bloque, QStringLiteral("P1"));
            CommandStream todo;
            for (int i = 0; i < d.cantidad; ++i) {
                encabezado(todo, t);
                todo.append(bloque);
            }
            return todo;
        }
        case kGondola:
            if (!conHeader) {
                s.quoted("A025,025,0,1,2,2,N,", d1);
                s.quoted("A025,075,0,1,1,3,N,", d2);
                s.quoted("A025,120,0,1,1,3,N,", d.referencia);
                s.quoted("B025,165,0,1,3,6,080,B,", codigoOBarra);
                if (!enBlanco(costo)) s.quoted("A025,210,0,1,3,3,N,", costo);
            } else {
                // With a header this layout shows the price in figures whatever the price options
                // say, and leaves out the reference and the cost. Without one it is the reverse:
                // reference and cost, no price.
                s.quoted("A000,000,0,1,1,2,N,", o.header);
                s.quoted("A000,050,0,1,1,2,N,", d1);
                if (o.segundaLinea) {
                    s.quoted("A000,075,0,1,1,1,N,", d2);
                    s.quoted("A000,120,0,1,1,5,N,", precioSimple);
                } else {
                    s.quoted("A000,075,0,1,1,5,N,", precioSimple);
                }
                s.quoted("B000,165,0,1,3,6,080,B,", codigoOBarra);
            }
            fin(s, impresion);
            break;
        default:
            break;
    }
    return s;
}

QString CostoEtiqueta(const QString& metodo, double ultimoCosto, double costoPromedio,
                      bool sumarItbis, double itbis, double markupVendedor)
{
    double costo = 0;
    // Any other method leaves the cost at 0, which is still coded as the 10th letter of the key
    // word instead of being left blank.
    if (metodo == QLatin1String("U"))
        costo = ultimoCosto;
    else if (metodo == QLatin1String("P"))
        costo = costoPromedio;
    // Each step starts from the whole number the one before wrote.
    QString texto = FormatearNumero(costo, "#0");
    // Rounding between steps changes the result. A last cost of 99.6 with 18 percent tax and 10
    // percent markup goes 100, 118, 130, while a single rounding at the end would give 129. Both
    // rates are percentages.
    if (sumarItbis) texto = FormatearNumero(ConvertirTextoANumero(texto) * (1 + itbis / 100), "#0");
    if (markupVendedor > 0)
        texto = FormatearNumero(ConvertirTextoANumero(texto) * (1 + markupVendedor / 100), "#0");
    return texto;
}

QString CostoEtiquetaProducto(double ultimoCosto, double markupVendedor)
{
    // Fifteen significant digits hide binary noise: 100 with a 10 percent markup is slightly above
    // 110 as a double but prints "110". Unlike CostoEtiqueta, there is no rounding to units, and a
    // negative markup lowers the cost.
    return QString::number(ultimoCosto * (1 + markupVendedor / 100), 'g', 15);
}

std::optional<db::Row> LeerArticuloEtiqueta(db::Connection& c, const QString& art_codigo)
{
    db::Query q(c);
    // The parameters are a left join so that an article is still found when its company has no
    // parametros_inv row; it then comes without a key word.
    q.sql("select a.*, c.cia_descripcion, c.cia_telefono, p.par_palabra_clave")
        .sql("  from articulos a")
        .sql("  join companias c on c.cia_codigo = a.cia_codigo")
        .sql("  left join parametros_inv p on p.cia_codigo = a.cia_codigo")
        .sql(" where a.cia_codigo = :cia and a.tpi_codigo = :tpi and a.art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    return q.row();
}

QString ResolverCodigoArticulo(db::Connection& c, const QString& texto)
{
    // The text is put in upper case before every lookup, so bar codes and serial numbers match
    // only as stored in that form, unless the database ignores case.
    const QString codigo = texto.trimmed().toUpper();
    if (codigo.isEmpty()) return {};
    // The article code is tried first, so text that is one article's code and another's bar code
    // resolves to the former.
    if (!LeerArticulo(c, codigo).isEmpty()) return codigo;
    // Bar codes are tried before serial numbers. When several articles share the value, the order
    // with limit 1 picks the lowest code, which keeps the answer stable.
    for (const char* sql :
         {"select art_codigo from articulos where cia_codigo = :cia and tpi_codigo = :tpi"
          " and art_codigo_barra = :cod order by art_codigo limit 1",
          "select art_codigo from articulo_serie where cia_codigo = :cia and tpi_codigo = :tpi"
          " and ser_codigo = :cod order by art_codigo limit 1"}) {
        db::Query q(c);
        q.sql(sql).bind("cia", gs_cia_codigo).bind("tpi", gs_tpi_codigo).bind("cod", codigo);
        q.open();
        if (!q.isEmpty()) return q.str("art_codigo").trimmed();
    }
    return {};
}

QList<LineaEtiqueta> LineasDocumentoEtiquetas(db::Connection& c, const QString& tdo_codigo,
                                              qint64 numero)
{
    db::Query q(c);
    // Both tables have unm_codigo, so the aliases keep the line's unit apart from the article's
    // for the conversion below. The inner join leaves out lines whose article is not found.
    q.sql("select a.art_codigo, d.dti_item, d.dti_cantidad, d.unm_codigo as dti_unm_codigo,")
        .sql("       a.art_descripcion, a.art_referencia, a.art_codigo_barra,")
        .sql("       a.unm_codigo as art_unm_codigo, a.art_precio, a.art_otro_precio")
        .sql("  from transacciones_inv_detalle d")
        .sql("  join articulos a on a.cia_codigo = d.cia_codigo and a.tpi_codigo = d.tpi_codigo")
        .sql("                  and a.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo = :tdo")
        .sql("   and d.tri_codigo = :num")
        .sql(" order by d.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    QList<LineaEtiqueta> lineas;
    for (const db::Row& r : q.rows()) {
        // Two boxes with a factor of 12 become 24 units to label. The quantity stays a double, so
        // a fraction is possible.
        double factor = FactorConversion(c, r.str("dti_unm_codigo"), r.str("art_unm_codigo"));
        if (factor == 0) factor = 1;  // no conversion row: the quantity as it stands
        lineas.append({r.toInt("dti_item"), r, r.dbl("dti_cantidad") * factor});
    }
    return lineas;
}

QList<db::Row> ArticulosAlmacenEtiquetas(db::Connection& c, const QString& alm_codigo,
                                         const QString& descripcion)
{
    db::Query q(c);
    q.sql("select a.art_codigo, a.art_descripcion, a.art_referencia, a.art_precio,")
        .sql("       a.art_codigo_barra, a.art_otro_precio, x.ara_existencia");
    QString desde = "articulos a";
    QString condicion;
    if (!descripcion.trimmed().isEmpty()) {
        // The filter may replace the table in the from clause, not just add a condition, so its
        // two parts must be used together. The alias "a" has to survive because the select and the
        // join refer to it.
        const FiltroContiene f =
            FiltrarContiene(q, "articulos", "a", "art_descripcion", descripcion.trimmed());
        desde = f.desde;
        condicion = " and " + f.condicion;
    }
    // The inventory type is matched between the two tables but not against gs_tpi_codigo, so the
    // same art_codigo can appear once for each type.
    q.sql("  from articulos_almacen x")
        .sql("  join " + desde + " on a.cia_codigo = x.cia_codigo and a.tpi_codigo = x.tpi_codigo")
        .sql("                  and a.art_codigo = x.art_codigo")
        .sql(" where x.cia_codigo = :cia and x.alm_codigo = :alm and x.ara_existencia > 0" +
             condicion)
        .sql(" order by a.art_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm_codigo.trimmed())
        .open();
    return q.rows();
}

std::optional<db::Row> DatosEtiquetaProducto(db::Connection& c, const QString& art_codigo,
                                             const QString& alm_codigo)
{
    db::Query q(c);
    // All joins are inner: no row comes back if the company lacks its parameters row, unlike in
    // LeerArticuloEtiqueta, or if the warehouse has no row for the article.
    q.sql("select c.cia_descripcion, c.cia_telefono, p.par_palabra_clave, a.cia_codigo,")
        .sql("       a.tpi_codigo, a.art_codigo, a.art_descripcion, a.art_referencia,")
        .sql("       a.art_markup_vendedor, x.alm_codigo, x.ara_ultimo_costo, x.ara_costo_promedio")
        .sql("  from companias c")
        .sql("  join parametros_inv p on p.cia_codigo = c.cia_codigo")
        .sql("  join articulos a on a.cia_codigo = c.cia_codigo")
        .sql("  join articulos_almacen x on x.cia_codigo = a.cia_codigo")
        .sql("                          and x.tpi_codigo = a.tpi_codigo")
        .sql("                          and x.art_codigo = a.art_codigo")
        .sql(" where c.cia_codigo = :cia and a.tpi_codigo = :tpi and a.art_codigo = :art")
        .sql("   and x.alm_codigo = :alm")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art_codigo.trimmed())
        .bind("alm", alm_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    return q.row();
}

CommandStream EtiquetaCompletiva(const QString& alm_codigo, const QString& comentario,
                                 const QString& descripcionCompletivo, const QString& art_codigo,
                                 const QString& art_descripcion)
{
    // In the ESC/P printer language SI starts condensed print and DC2 ends it, while ESC W1 and
    // ESC W0 turn double width on and off.
    const QString si(QChar(0x0f)), dc2(QChar(0x12)), esc(QChar(0x1b));
    CommandStream s;
    if (enBlanco(comentario))
        s.line(si + "ALM (" + alm_codigo + ") ETIQUETA COMPLETIVA" + dc2);
    else
        s.line(si + "ALM (" + alm_codigo + ") ETIQUETA COMPLETIVA [" + comentario + "]" + dc2);
    s.line();
    // Condensed print starts on this line and is ended only by the DC2 closing the next one, so
    // the two must be sent together and in this order.
    s.line(esc + "W1" + si + descripcionCompletivo + esc + "W0" + " de codigo: " + art_codigo);
    s.line(art_descripcion + dc2);
    // The two blank lines bring the label to its fixed six, so that consecutive labels keep the
    // same spacing on the paper. Adding a line of text above means removing one here.
    s.line().line();
    return s;
}

DatosEtiqueta DatosFilaEtiqueta(db::Connection& c, const QString& art_codigo, int cantidad,
                                const OpcionesImpresionEtiquetas& o)
{
    const std::optional<db::Row> art = LeerArticuloEtiqueta(c, art_codigo);
    // Thrown before any data is filled, so the caller never receives a half-built label for a
    // missing article.
    if (!art) throw Rechazo(kArticuloNoEncontradoEtiqueta);
    DatosEtiqueta d;
    d.compania = gs_cia_descripcion;
    d.descripcion = art->str("art_descripcion");
    d.referencia = art->str("art_referencia");
    d.codigoBarra = art->str("art_codigo_barra");
    d.codigo = art->str("art_codigo");
    d.precio = art->dbl("art_precio");
    d.palabraClave = art->str("par_palabra_clave");
    d.cantidad = cantidad;
    // The coded cost stays empty in two cases: no warehouse was given, or the warehouse has no row
    // for this article. Sizes that test for a blank cost then skip it.
    if (!o.alm_codigo.trimmed().isEmpty()) {
        if (const auto ara = LeerArticuloAlmacen(c, art_codigo, o.alm_codigo)) {
            const QString costo = CostoEtiqueta(gs_costo_utilizado, ara->dbl("ara_ultimo_costo"),
                                                ara->dbl("ara_costo_promedio"), o.sumarItbis,
                                                gr_cia_itbis, art->dbl("art_markup_vendedor"));
            // The cost text holds whole units, so a minus sign is what would make the coding fail.
            // That can happen even when the label options leave the cost off, since o.etiqueta is
            // not consulted here.
            d.costoLetras = CodificarCostoLetras(costo, d.palabraClave);
        }
    }
    return d;
}
