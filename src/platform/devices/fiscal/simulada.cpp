/*
 * Runs a fiscal printer in memory and on disk, then puts the Epson field protocol on top of it. An
 * operation first checks the kind of document open, then changes the sums in hand and appends its
 * lines to the journal. Closing a document moves its sums into the day totals, and a Z moves those
 * into a snapshot that the status records read later. Counters and totals reach the state file
 * when a document closes or is cancelled and at a Z, not at each item or payment. The Epson side
 * gathers fields one by one, runs them as one command on sending, and keeps the answer until the
 * next command.
 */
#include "platform/devices/fiscal/simulada.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include "platform/office/ansi.h"

namespace devices::fiscal {

namespace {

const char* kEstado = "estado.ini";
const char* kDiario = "diario.txt";
const char* kTranscripcion = "transcripcion.txt";

QStringList leer(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The lines are stored with a newline after each, so "a\nb\n" splits into "a", "b" and an
    // empty tail, which the next line drops. A file that cannot be opened, as before the first
    // line is written, reads as no lines.
    QStringList lineas = office::fromWindows1252(f.readAll()).split('\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

void agregar(const QString& ruta, const QStringList& lineas)
{
    // Append mode creates the file when it is missing and keeps what it already holds, so the
    // journal and the transcript grow across restarts.
    QFile f(ruta);
    if (!f.open(QIODevice::Append)) return;
    for (const QString& l : lineas) f.write(office::toWindows1252(l) + '\n');
}

// A quantity in thousandths with its three decimals.
QString cantidad(qint64 milesimas)
{
    // The sign is taken apart because integer division loses it for small values: -500 gives 0 and
    // 500, printed as "-0.500". The decimals are padded, so 1007 is "1.007" and not "1.7".
    const QString signo = milesimas < 0 ? "-" : "";
    const qint64 a = milesimas < 0 ? -milesimas : milesimas;
    return signo + QString::number(a / 1000) + "." + QString::number(a % 1000).rightJustified(3, '0');
}

// An amount in hundredths with two decimals: 5 gives "0.05" and -5 gives "-0.05". Tax rates in
// hundredths of a percent go through it too, so 1800 prints as "18.00".
QString monto(qint64 centavos)
{
    const QString signo = centavos < 0 ? "-" : "";
    const qint64 a = centavos < 0 ? -centavos : centavos;
    return signo + QString::number(a / 100) + "." + QString::number(a % 100).rightJustified(2, '0');
}

// A number sent without its point: the digits in units of 10^-decimales.
bool entero(const QByteArray& campo, qint64& valor)
{
    // A blank field, or one that still carries its point such as "12.50", does not parse and
    // answers false, and the caller then refuses the whole command.
    bool ok = false;
    valor = office::fromWindows1252(campo).trimmed().toLongLong(&ok);
    return ok;
}

// A taxpayer's receipt: the series "B01" where the NCF's first "B" is (its first three
// characters when it has none).
bool NcfCreditoFiscal(const QString& ncf)
{
    // "B0100000001" gives "B01" and is a taxpayer's receipt; "B0200000001" gives "B02" and is not.
    // Anything before the first "B" is skipped.
    const qsizetype b = ncf.indexOf('B');
    return ncf.mid(b < 0 ? 0 : b, 3) == QLatin1String("B01");
}

// Bytes as upper-case pairs with a blank between them, 0x0A 0x01 as "0A 01". The transcript and
// the names of the Epson readings use this form.
QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

}  // namespace

// ---------------------------------------------------------------- the printer

ImpresoraSimulada::ImpresoraSimulada(const QString& carpeta) : carpeta_(carpeta)
{
    // The file names are joined straight onto carpeta_, so it must end in a slash before the first
    // path is built.
    if (!carpeta_.endsWith('/')) carpeta_ += '/';
    QDir().mkpath(carpeta_);
    QSettings s(carpeta_ + kEstado, QSettings::IniFormat);
    numero_ = s.value("numero", 0).toLongLong();
    contadorZ_ = s.value("contador_z", 0).toInt();
    ultimaZ_ = s.value("ultima_z").toString();
    ultimoFiscal_ = s.value("ultimo_fiscal", 0).toLongLong();
    ultimoNoFiscal_ = s.value("ultimo_no_fiscal", 0).toLongLong();
    ultimaTransaccion_ = s.value("ultima_transaccion").toDateTime();
    fechaZ_ = s.value("fecha_z").toDateTime();
    // The current value is also the default, so a printer with nothing saved keeps what
    // AjustesSimulada starts with.
    ajustes.rnc = s.value("rnc", ajustes.rnc).toString();
    ajustes.serial = s.value("serial", ajustes.serial).toString();
    const QStringList tasas = s.value("tasas").toStringList();
    // Registers read exactly five rates by position, so a list of another size is ignored and the
    // default rates stay.
    if (tasas.size() == 5)
        for (int i = 0; i < 5; ++i) ajustes.tasas[i] = tasas.at(i).toLongLong();
    // The pairs hold pointers to the members, so filling *mapa fills the member itself although
    // each pair is a copy. guardar() must use the same group names. The open document has no key
    // here, so a new object starts with none.
    for (auto [grupo, mapa] :
         {std::pair{"totales", &totales_}, std::pair{"gran_totales", &granTotales_},
          std::pair{"totales_z", &totalesZ_}}) {
        s.beginGroup(grupo);
        for (const QString& k : s.childKeys()) (*mapa)[k] = s.value(k).toLongLong();
        s.endGroup();
    }
}

QDateTime ImpresoraSimulada::ahora() const
{
    return relojFijo.isValid() ? relojFijo : QDateTime::currentDateTime();
}

// Writes the whole state each time. Any value added here needs its matching read in the
// constructor, under the same key, or it is lost at a restart.
void ImpresoraSimulada::guardar() const
{
    QSettings s(carpeta_ + kEstado, QSettings::IniFormat);
    s.setValue("numero", numero_);
    s.setValue("contador_z", contadorZ_);
    s.setValue("ultima_z", ultimaZ_);
    s.setValue("ultimo_fiscal", ultimoFiscal_);
    s.setValue("ultimo_no_fiscal", ultimoNoFiscal_);
    s.setValue("ultima_transaccion", ultimaTransaccion_);
    s.setValue("fecha_z", fechaZ_);
    s.setValue("rnc", ajustes.rnc);
    s.setValue("serial", ajustes.serial);
    QStringList tasas;
    for (qint64 t : ajustes.tasas) tasas << QString::number(t);
    s.setValue("tasas", tasas);
    for (auto [grupo, mapa] :
         {std::pair{"totales", &totales_}, std::pair{"gran_totales", &granTotales_},
          std::pair{"totales_z", &totalesZ_}}) {
        // The group is emptied before it is written because setValue only adds or replaces keys.
        // Without this, totals that reporteZ() cleared would still be in the file and come back at
        // the next start.
        s.remove(grupo);
        s.beginGroup(grupo);
        for (auto it = mapa->cbegin(); it != mapa->cend(); ++it) s.setValue(it.key(), it.value());
        s.endGroup();
    }
    s.sync();
}

QStringList ImpresoraSimulada::diario() const
{
    return leer(carpeta_ + kDiario);
}

QStringList ImpresoraSimulada::transcripcion() const
{
    return leer(carpeta_ + kTranscripcion);
}

void ImpresoraSimulada::anotar(const QString& linea)
{
    agregar(carpeta_ + kTranscripcion, {linea});
}

void ImpresoraSimulada::escribirDiario(const QStringList& lineas)
{
    agregar(carpeta_ + kDiario, lineas);
}

// Opens only when nothing is open, a non-fiscal document included. The modified NCF is printed
// only on a credit note.
bool ImpresoraSimulada::abrirFiscal(bool notaCredito, const QString& ncf, const QString& referencia,
                                    bool creditoFiscal)
{
    if (documento_ != Documento::Ninguno) return false;
    documento_ = notaCredito ? Documento::NotaCredito : Documento::Fiscal;
    creditoFiscal_ = creditoFiscal;
    // Closing and cancelling leave these sums as they were, so they are reset here; otherwise the
    // new document would start with the amounts of the one before.
    totalDocumento_ = pagadoDocumento_ = impuestoDocumento_ = 0;
    articulosDocumento_ = pagosContados_ = 0;
    tasasDocumento_.clear();
    pagosDocumento_.clear();
    QStringList l{notaCredito ? "NOTA DE CREDITO" : "FACTURA", "RNC: " + ajustes.rnc, "NCF: " + ncf};
    if (notaCredito) l << "NCF MODIFICADO: " + referencia;
    escribirDiario(l);
    return true;
}

// The quantity is in thousandths and the price in hundredths, so their product is divided by 1000
// to give hundredths. 1.500 at 3.33 is 1500 * 333 = 499500, and with the 500 added it becomes 500,
// that is 5.00.
bool ImpresoraSimulada::item(const QString& descripcion, qint64 cantidadMilesimas,
                             qint64 precioCentavos, qint64 tasaCentesimas,
                             const QStringList& lineasPrevias)
{
    if (documento_ != Documento::Fiscal && documento_ != Documento::NotaCredito) return false;
    // Half a cent and more goes up, as amounts are rounded everywhere.
    const qint64 importe = (cantidadMilesimas * precioCentavos + 500) / 1000;
    totalDocumento_ += importe;
    ++articulosDocumento_;
    // The rate itself is the key, as text such as "1800". cerrarFiscal() builds the names of the
    // day totals from it and turns it back into a number to work out the tax.
    tasasDocumento_[QString::number(tasaCentesimas)] += importe;
    // Prices carry their tax; the tax part is kept for the readings.
    impuestoDocumento_ +=
        (importe * tasaCentesimas * 2 + 10000 + tasaCentesimas) / (2 * (10000 + tasaCentesimas));
    QStringList lineas;
    for (const QString& l : lineasPrevias)
        if (!l.trimmed().isEmpty()) lineas << l;
    lineas << QString("%1 x %2 %3 ITBIS %4% %5")
                  .arg(cantidad(cantidadMilesimas), monto(precioCentavos), descripcion,
                       monto(tasaCentesimas), monto(importe));
    escribirDiario(lineas);
    return true;
}

bool ImpresoraSimulada::subtotal()
{
    if (documento_ != Documento::Fiscal && documento_ != Documento::NotaCredito) return false;
    escribirDiario({"SUBTOTAL " + monto(totalDocumento_)});
    return true;
}

// The surcharge raises the total to pay but enters neither tasasDocumento_ nor the tax, so the
// sums by rate do not include it.
bool ImpresoraSimulada::recargo(qint64 centavos)
{
    if (documento_ != Documento::Fiscal && documento_ != Documento::NotaCredito) return false;
    totalDocumento_ += centavos;
    escribirDiario({"RECARGO " + monto(centavos)});
    return true;
}

// Payments of the same type add up under one key, and that text ends the name of the day total,
// "pagos_" or "devoluciones_". The DASCOM records look for the types "1" to "10" written without a
// leading zero.
bool ImpresoraSimulada::pago(const QString& tipo, qint64 centavos)
{
    if (documento_ != Documento::Fiscal && documento_ != Documento::NotaCredito) return false;
    pagadoDocumento_ += centavos;
    pagosDocumento_[tipo] += centavos;
    ++pagosContados_;
    escribirDiario({"PAGO " + tipo + " " + monto(centavos)});
    return true;
}

bool ImpresoraSimulada::textoFiscal(const QString& linea)
{
    if (documento_ != Documento::Fiscal && documento_ != Documento::NotaCredito) return false;
    escribirDiario({linea});
    return true;
}

// Moves the document into the day. The totals must be added while the sums in hand are still
// there, and guardar() comes last so that the number and the totals are saved together.
bool ImpresoraSimulada::cerrarFiscal()
{
    if (documento_ != Documento::Fiscal && documento_ != Documento::NotaCredito) return false;
    const bool nota = documento_ == Documento::NotaCredito;
    // Fiscal and non-fiscal documents share numero_, while ultimoFiscal_ and ultimoNoFiscal_
    // remember which kind took which. Under the fault both stay, and the journal prints the old
    // number again.
    if (!fallas.numeroSinCambio) ultimoFiscal_ = ++numero_;
    ultimaTransaccion_ = ahora();
    sumar(nota ? "notas_credito" : "ventas", totalDocumento_);
    sumar(nota ? "notas" : "documentos_fiscales", 1);
    // Kept apart for the readings: taxpayers' documents ("_cf") and the tax of each rate.
    const QString clase = QString(nota ? "notas" : "ventas") + (creditoFiscal_ ? "_cf" : "_cfinal");
    sumar(clase, totalDocumento_);
    granTotales_[clase] += totalDocumento_;
    for (auto it = tasasDocumento_.cbegin(); it != tasasDocumento_.cend(); ++it) {
        sumar((nota ? "notas_tasa_" : "ventas_tasa_") + it.key(), it.value());
        const qint64 t = it.key().toLongLong();
        // The tax is rounded once on the sum of the rate, not item by item as in item(), so the
        // two can differ by a cent. Two items of 0.04 at 18% give 1 + 1 there, but 0.08 gives 1
        // here.
        sumar("impuesto_" + clase + "_" + it.key(),
              (it.value() * t * 2 + 10000 + t) / (2 * (10000 + t)));
    }
    for (auto it = pagosDocumento_.cbegin(); it != pagosDocumento_.cend(); ++it)
        sumar((nota ? "devoluciones_" : "pagos_") + it.key(), it.value());
    escribirDiario({"TOTAL " + monto(totalDocumento_),
                    "DOCUMENTO " + QString::number(numero_).rightJustified(8, '0')});
    documento_ = Documento::Ninguno;
    guardar();
    return true;
}

// Takes only a fiscal receipt or a credit note; a non-fiscal document leaves through
// cerrarNoFiscal(). The sums in hand are simply not added, and only the "cancelados" count grows.
bool ImpresoraSimulada::cancelar()
{
    if (documento_ != Documento::Fiscal && documento_ != Documento::NotaCredito) return false;
    // A cancelled receipt was printed, so it takes its number; it adds nothing to the day.
    if (!fallas.numeroSinCambio) ultimoFiscal_ = ++numero_;
    ultimaTransaccion_ = ahora();
    sumar("cancelados", 1);
    escribirDiario(
        {"*** CANCELADO ***", "DOCUMENTO " + QString::number(numero_).rightJustified(8, '0')});
    documento_ = Documento::Ninguno;
    guardar();
    return true;
}

bool ImpresoraSimulada::abrirNoFiscal()
{
    if (documento_ != Documento::Ninguno) return false;
    documento_ = Documento::NoFiscal;
    escribirDiario({"DOCUMENTO NO FISCAL"});
    return true;
}

bool ImpresoraSimulada::lineaNoFiscal(const QString& linea)
{
    if (documento_ != Documento::NoFiscal) return false;
    escribirDiario({linea});
    return true;
}

// Takes the next number of the shared counter: after receipt 7 this document is 8 and the next
// receipt 9. The time of the last transaction is left alone.
bool ImpresoraSimulada::cerrarNoFiscal()
{
    if (documento_ != Documento::NoFiscal) return false;
    if (!fallas.numeroSinCambio) ultimoNoFiscal_ = ++numero_;
    sumar("no_fiscales", 1);
    escribirDiario({"DOCUMENTO " + QString::number(numero_).rightJustified(8, '0')});
    documento_ = Documento::Ninguno;
    guardar();
    return true;
}

// The map keeps its keys sorted, so the same totals give the same text whatever order they were
// added in. A day without movements gives an empty text.
QString ImpresoraSimulada::textoTotales() const
{
    QStringList partes;
    for (auto it = totales_.cbegin(); it != totales_.cend(); ++it)
        partes << it.key() + "=" + QString::number(it.value());
    return partes.join(" ");
}

// The order matters: the reading and the snapshot are taken before totales_ is cleared, and the
// state is saved after it. granTotales_ is copied but not cleared, so it goes on growing from day
// to day.
bool ImpresoraSimulada::reporteZ()
{
    if (documento_ != Documento::Ninguno) return false;
    ++contadorZ_;
    ultimaZ_ = "Z " + QString::number(contadorZ_) + " " + textoTotales();
    escribirDiario({"CIERRE " + ultimaZ_});
    // What the Z report's parts show later.
    totalesZ_ = totales_;
    totalesZ_["ultimo_fiscal"] = ultimoFiscal_;
    totalesZ_["ultimo_no_fiscal"] = ultimoNoFiscal_;
    // The moment is packed into one number because the snapshot holds only numbers. 5 March 2024
    // at 09:07 is "0503240907" and is kept as 503240907; registro() puts the leading zero back. 0
    // means there was no transaction yet.
    totalesZ_["transaccion"] =
        ultimaTransaccion_.isValid() ? ultimaTransaccion_.toString("ddMMyyhhmm").toLongLong() : 0;
    for (auto it = granTotales_.cbegin(); it != granTotales_.cend(); ++it)
        totalesZ_["gran_" + it.key()] = it.value();
    fechaZ_ = ahora();
    totales_.clear();
    guardar();
    return true;
}

bool ImpresoraSimulada::lectura(const QString& nombre)
{
    if (documento_ != Documento::Ninguno) return false;
    escribirDiario({"LECTURA " + nombre + " " + textoTotales()});
    return true;
}

// With 41 as the last number, an open document answers "00000042" and no document "00000041".
// Under the fault that keeps the number still, the document will close with the old one, so
// nothing is added.
QString ImpresoraSimulada::numeroEnCurso() const
{
    if (fallas.numeroEnBlanco) return {};
    const bool enCurso = documento_ != Documento::Ninguno && !fallas.numeroSinCambio;
    return QString::number(numero_ + (enCurso ? 1 : 0)).rightJustified(8, '0');
}

// ---------------------------------------------------------------- Epson face

bool EpsonSimulada::OpenPort()
{
    abierto_ = !imp_.fallas.puertoNoAbre;
    imp_.anotar(QString("OpenPort(%1,%2,%3) = %4")
                    .arg(CommPort)
                    .arg(BaudRate)
                    .arg(ProtocolType)
                    .arg(abierto_ ? "true" : "false"));
    return abierto_;
}

void EpsonSimulada::ClosePort()
{
    abierto_ = false;
    imp_.anotar("ClosePort()");
}

void EpsonSimulada::AddDataField(const QByteArray& campo)
{
    // The command and extension fields are bytes, the rest text.
    imp_.anotar(campos_.size() < 2
                    ? QString("AddDataField(" + hex(campo) + ")")
                    : QString("AddDataField(\"" + office::fromWindows1252(campo) + "\")"));
    campos_ << campo;
}

void EpsonSimulada::SendCommand()
{
    // The fields are taken out and cleared before the command runs, so a refused command leaves
    // none of them to the next one. The old answer goes too, and GetExtraField() then gives empty
    // fields.
    const QList<QByteArray> c = campos_;
    campos_.clear();
    respuesta_.clear();
    // A closed port refuses without running the command, so the printer's state does not move.
    rechazado_ = !abierto_ || !ejecutar(c);
    imp_.anotar(QString("SendCommand() = ") + (rechazado_ ? "rechazado" : "ok"));
}

int EpsonSimulada::State()
{
    const int s = abierto_ && !imp_.fallas.nuncaLista ? 1 : 0;
    imp_.anotar("State = " + QString::number(s));
    return s;
}

QByteArray EpsonSimulada::GetExtraField(int numero)
{
    const QByteArray r =
        numero >= 1 && numero <= respuesta_.size() ? respuesta_.at(numero - 1) : QByteArray();
    imp_.anotar(QString("GetExtraField(%1) = \"%2\"").arg(numero).arg(office::fromWindows1252(r)));
    return r;
}

// Field numbers count from 1: 1 is the command, 2 the extension, and the text fields start at 3,
// so field k is c.at(k - 1). The count n is tested before any c.at() and before the operation, so
// a command with the wrong count touches nothing.
bool EpsonSimulada::ejecutar(const QList<QByteArray>& c)
{
    if (c.size() < 2 || c.at(0).size() != 2) return false;
    const int grupo = static_cast<unsigned char>(c.at(0).at(0));
    const int orden = static_cast<unsigned char>(c.at(0).at(1));
    const int n = static_cast<int>(c.size()) - 2;  // text fields
    auto texto = [&c](int campo) { return office::fromWindows1252(c.value(campo - 1)); };
    qint64 a = 0, b = 0, t = 0;

    if (grupo == 0x0A) {
        switch (orden) {
            case 0x01:  // open: fields 3 to 10, the NCF in 7, the modified NCF in 10
                // A modified NCF that is not blank is what makes the document a credit note; there
                // is no separate flag for it.
                return n == 8 && imp_.abrirFiscal(!texto(10).trimmed().isEmpty(), texto(7),
                                                  texto(10), NcfCreditoFiscal(texto(7)));
            case 0x02:  // item: nine extra lines, description, quantity, price, tax rate
                // The 13 text fields are 3 to 15: lines in 3 to 11, description in 12, then
                // quantity, price and rate. "1500", "1000" and "1800" mean 1.500 units at 10.00
                // with 18%.
                if (n != 13 || !entero(c.at(12), a) || !entero(c.at(13), b) || !entero(c.at(14), t))
                    return false;
                return imp_.item(texto(12), a, b, t, [&] {
                    QStringList previas;
                    for (int campo = 3; campo <= 11; ++campo) previas << texto(campo);
                    return previas;
                }());
            case 0x03:
                return n == 0 && imp_.subtotal();
            case 0x04:  // surcharge: a label and the amount
                if (n != 2) return false;
                // A blank label means no surcharge: the amount field is not read and a line of
                // 0.00 is journaled.
                if (texto(4).trimmed().isEmpty()) return imp_.recargo(0);
                return entero(c.at(3), a) && imp_.recargo(a);
            case 0x05:  // payment: type, amount, three descriptions
                return n == 5 && entero(c.at(3), a) && imp_.pago(texto(3), a);
            case 0x06:
                return n == 6 && imp_.cerrarFiscal();
            case 0x07:
                return n == 0 && imp_.cancelar();
            case 0x12:
                return n == 1 && imp_.textoFiscal(texto(3));
            case 0x30: {
                if (n != 0) return false;
                // This is the last number taken, not the one an open document will get. The
                // blank-number fault still accepts the command and answers one empty field.
                const QString numero = imp_.fallas.numeroEnBlanco
                                           ? QString()
                                           : QString::number(imp_.numero()).rightJustified(8, '0');
                respuesta_ = {office::toWindows1252(numero)};
                return true;
            }
            default:
                return false;
        }
    }
    if (grupo == 0x0E) {
        switch (orden) {
            case 0x01:
                return n == 0 && imp_.abrirNoFiscal();
            case 0x02:
                return n == 1 && imp_.lineaNoFiscal(texto(3));
            case 0x06:
                return n == 0 && imp_.cerrarNoFiscal();
            default:
                return false;
        }
    }
    // Only 08 01 closes the day. The other commands of both groups change no totals and are
    // journaled under their bytes, such as "LECTURA 08 02".
    if (grupo == 0x08 && orden == 0x01) return imp_.reporteZ();
    if (grupo == 0x08 || grupo == 0x09) return imp_.lectura(hex(c.at(0)));
    return false;
}

}  // namespace devices::fiscal
