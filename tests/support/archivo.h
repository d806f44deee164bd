#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace prueba {

// The whole file as bytes; empty when it cannot be read.
inline QByteArray leerArchivo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What an outside program prints for the arguments, as UTF-8 text; the test fails (and gets
// nothing) when it does not start or ends with an error. Files the program writes for other
// parties are read back this way by readers that are not the program's own.
inline QString salidaExterna(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("PYTHONIOENCODING", "utf-8");
    p.setProcessEnvironment(e);
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << " " << argumentos.join(' ').toStdString() << ": "
                      << p.errorString().toStdString() << " "
                      << QString::fromUtf8(p.readAllStandardError()).toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first sheet of a workbook as Debian's openpyxl reads it (python3-openpyxl, installed by
// the test command, under Debian's own interpreter): one text per row, its cells joined by "|",
// numbers with four decimals, texts trimmed, empty cells empty.
inline QStringList hojaOpenpyxl(const QString& ruta)
{
    static const char* const programa =
        "import sys, openpyxl\n"
        "hoja = openpyxl.load_workbook(sys.argv[1], data_only=True).worksheets[0]\n"
        "for fila in hoja.iter_rows(values_only=True):\n"
        "    celdas = []\n"
        "    for v in fila:\n"
        "        if v is None: celdas.append('')\n"
        "        elif isinstance(v, (int, float)) and not isinstance(v, bool):\n"
        "            celdas.append(format(v, '.4f'))\n"
        "        else: celdas.append(str(v).strip())\n"
        "    print('|'.join(celdas))\n";
    QStringList filas =
        salidaExterna("/usr/bin/python3", {"-c", QString::fromLatin1(programa), ruta}).split('\n');
    if (!filas.isEmpty() && filas.last().isEmpty()) filas.removeLast();
    return filas;
}

// A text file's lines as Python reads its bytes in the code page given, each with the end it
// had ("\r\n", "\n" or none), so a test sees both the text and how its lines end.
inline QStringList lineasPython(const QString& ruta, const QString& codigo)
{
    static const char* const programa =
        "import sys\n"
        "datos = open(sys.argv[1], 'rb').read().decode(sys.argv[2])\n"
        "for l in datos.splitlines(keepends=True):\n"
        "    print(l.replace('\\r', '\\\\r').replace('\\n', '\\\\n'))\n";
    QStringList lineas =
        salidaExterna("/usr/bin/python3", {"-c", QString::fromLatin1(programa), ruta, codigo})
            .split('\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

// A PDF's text as poppler's pdftotext lays it out (poppler-utils, installed by the test command).
inline QString textoPdftotext(const QString& ruta)
{
    return salidaExterna("pdftotext", {"-layout", ruta, "-"});
}

}  // namespace prueba
