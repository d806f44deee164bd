/*
 * Turns each card operation into one blocking run of the outside program and handles the ini file
 * its answer comes back in. venta, devolucion and anulacion check their arguments with revisar,
 * cierre has fixed ones, and all four end in ejecutar, which reports how the run went without
 * opening the result file. The run methods neither clear nor read that file: borrarClaves has to
 * come before them, or keys of an earlier answer could be taken for the new one, and leer after
 * them.
 */
#include "platform/devices/tarjeta.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtGlobal>
#include <cmath>
#include <optional>

#include "platform/system/inifile.h"
#include "platform/system/system.h"

namespace devices::tarjeta {

namespace {

// The fixed arguments that end the sale, return and annulment runs; the program does not look
// at them.
const QString kFijoVenta = QStringLiteral("0001");
const QString kFijoAnulacion = QStringLiteral("0");

bool soloDigitos(const QString& s)
{
    // At least one digit is required, so an empty text is refused, and so is the "-500" that
    // EnCentesimos gives for -5.
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}

struct Argumento {
    QString valor;
    const char* nombre;
};

// Amounts, host and reference go to the program as separate arguments; anything but digits is
// refused before it starts, so no typed text can change what the program is asked to do.
std::optional<Resultado> revisar(std::initializer_list<Argumento> argumentos)
{
    // The first bad argument decides the message. An empty optional means that the run may start.
    for (const Argumento& a : argumentos)
        if (!soloDigitos(a.valor))
            return Resultado{Estado::ArgumentoInvalido,
                             QStringLiteral("El valor \"%1\" de %2 no es válido: solo se aceptan "
                                            "dígitos.")
                                 .arg(a.valor, QString::fromUtf8(a.nombre))};
    return std::nullopt;
}

}  // namespace

QString Palabra(Operacion op)
{
    switch (op) {
        case Operacion::Venta: return QStringLiteral("processnormalsale");
        case Operacion::Devolucion: return QStringLiteral("ProcessReturn");
        case Operacion::Anulacion: return QStringLiteral("ProcessAnnulment");
        case Operacion::Cierre: return QStringLiteral("ProcessClose");
    }
    return {};
}

QString Seccion(Operacion op)
{
    // Only the sale differs: the program's word is in small letters, the section and file name
    // have capitals.
    return op == Operacion::Venta ? QStringLiteral("ProcessNormalSale") : Palabra(op);
}

const QStringList& ClavesVoucher()
{
    static const QStringList claves{
        "amount", "tax", "othertaxes", "verifon", "status", "host_value", "host_description",
        "mode_value", "mode_description", "card_product", "card_cardnumber", "card_holdername",
        "transaction_authorizationnumber", "transaction_reference",
        "transaction_retrievalreference", "transaction_datatime",
        "transaction_applicationidentifier", "transaction_loyaltydeferrednumber",
        "transaction_tid", "batch", "terminalid", "merchantid", "reserved", "signature"};
    return claves;
}

QString EnCentesimos(double monto)
{
    // Rounding matters because the product may fall just short: 0.29 * 100 is 28.999999999999996
    // in binary floating point, which a plain cast would cut to 28, while llround gives 29.
    return QString::number(std::llround(monto * 100));
}

Configuracion LeerConfiguracion(const QString& carpetaBase, const QString& carpetaFija)
{
    const sys::IniFile ini(sys::withSlash(carpetaBase) + "files/verifon.ini");
    Configuracion c;
    c.programa = ini.value("VERIFON", "programa").trimmed();
    if (c.programa.isEmpty()) c.programa = sys::withSlash(carpetaBase) + "cardnet";
    bool ok = false;
    const int segundos = ini.value("VERIFON", "espera").trimmed().toInt(&ok);
    // An empty, non-numeric, zero or negative wait keeps the default; "60" gives 60000 ms.
    if (ok && segundos > 0) c.esperaMs = segundos * 1000;
    c.carpetaResultados = sys::withSlash(carpetaFija) + "files/";
    return c;
}

QString Intercambio::archivoResultado(Operacion op) const
{
    return c_.carpetaResultados + Seccion(op) + ".ini";
}

Resultado Intercambio::venta(const QString& monto, const QString& impuesto)
{
    if (auto r = revisar({{monto, "monto"}, {impuesto, "impuesto"}})) return *r;
    // A sale of 12.34 with 1.88 of tax, passed as "1234" and "188", runs the program with:
    // processnormalsale 1234 188 000 0001.
    return ejecutar(Operacion::Venta, {monto, impuesto, "000", kFijoVenta});
}

Resultado Intercambio::devolucion(const QString& monto, const QString& impuesto)
{
    if (auto r = revisar({{monto, "monto"}, {impuesto, "impuesto"}})) return *r;
    return ejecutar(Operacion::Devolucion, {monto, impuesto, "000", kFijoVenta});
}

Resultado Intercambio::anulacion(const QString& host, const QString& referencia)
{
    if (auto r = revisar({{host, "host"}, {referencia, "referencia"}})) return *r;
    return ejecutar(Operacion::Anulacion, {host, referencia, "000", kFijoAnulacion});
}

Resultado Intercambio::cierre()
{
    return ejecutar(Operacion::Cierre, {"000", "000", "0"});
}

Resultado Intercambio::ejecutar(Operacion op, const QStringList& argumentos)
{
    if (!QFileInfo(c_.programa).isFile())
        return {Estado::ProgramaAusente,
                QStringLiteral("No se encontró el programa de la terminal de tarjetas: %1")
                    .arg(c_.programa)};
    QProcess p;
    p.setProgram(c_.programa);
    p.setArguments(QStringList{Palabra(op)} + argumentos);
    // The program's output goes straight to this process's own output, so no pipe has to be read
    // here.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(10000)) {
        qWarning("programa de tarjetas: %s", qPrintable(p.errorString()));
        return {Estado::NoIniciado,
                QStringLiteral("No se pudo iniciar el programa de la terminal de tarjetas: %1")
                    .arg(c_.programa)};
    }
    if (!p.waitForFinished(c_.esperaMs)) {
        p.kill();
        // A second, short wait lets the killed process end before p goes out of scope.
        p.waitForFinished(5000);
        return {Estado::TiempoAgotado,
                QStringLiteral("El programa de la terminal de tarjetas no terminó en %1 segundos; "
                               "se detuvo.")
                    .arg(c_.esperaMs / 1000.0)};
    }
    // waitForFinished also returns true after a crash, and the exit code is passed on unjudged, so
    // Terminado means no more than that the run ended.
    return {Estado::Terminado, {}, p.exitCode()};
}

bool Intercambio::borrarClaves(Operacion op)
{
    QStringList claves;
    if (op == Operacion::Venta || op == Operacion::Devolucion)
        claves = ClavesVoucher();
    else if (op == Operacion::Anulacion)
        claves = {"Status"};
    // The closing has no keys to clear, so its file is neither opened nor saved.
    if (claves.isEmpty()) return true;
    sys::IniFile ini(archivoResultado(op));
    for (const QString& k : claves) ini.remove(Seccion(op), k);
    return ini.save();
}

QHash<QString, QString> Intercambio::leer(Operacion op) const
{
    return sys::IniFile(archivoResultado(op)).section(Seccion(op));
}

bool Intercambio::escribirFormaPago(Operacion op, const QString& fpa_codigo)
{
    sys::IniFile ini(archivoResultado(op));
    // This key is not in ClavesVoucher, so borrarClaves leaves it in place.
    ini.setValue(Seccion(op), "fpa_codigo", fpa_codigo);
    return ini.save();
}

}  // namespace devices::tarjeta
