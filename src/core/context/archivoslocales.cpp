/*
 * Finds a workstation's settings files and turns them into lines or name and value pairs. A folder
 * choice becomes a path, the file is read whole into an ArchivoLocal, and the pairs are picked
 * from its lines. The folders follow the globals gs_ruta_exe and gs_ruta, with a system folder
 * when they are empty.
 */
#include "core/context/archivoslocales.h"

#include <QFile>

#include "core/context/globals.h"
#include "platform/office/ansi.h"
#include "platform/system/system.h"

QString RutaCarpeta(CarpetaArchivo carpeta)
{
    switch (carpeta) {
        case CarpetaArchivo::Programa:
            return sys::withSlash(gs_ruta_exe.isEmpty() ? sys::programFolder() : gs_ruta_exe);
        case CarpetaArchivo::Base:
            return sys::withSlash(gs_ruta.isEmpty() ? sys::fixedBaseFolder() : gs_ruta);
        case CarpetaArchivo::Instalacion:
            break;
    }
    return sys::fixedBaseFolder();
}

ArchivoLocal LeerArchivo(const QString& ruta)
{
    ArchivoLocal a;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return a;
    // Set once the file opens, so an empty file exists with no lines, unlike a missing one.
    a.existe = true;
    const QString texto = office::fromWindows1252(f.readAll());
    a.lineas = texto.split('\n');
    for (QString& l : a.lineas)
        if (l.endsWith('\r')) l.chop(1);
    // The line end of the last line does not start one more.
    if (!a.lineas.isEmpty() && a.lineas.last().isEmpty()) a.lineas.removeLast();
    return a;
}

ArchivoLocal LeerArchivoLocal(CarpetaArchivo carpeta, const QString& nombre)
{
    return LeerArchivo(RutaCarpeta(carpeta) + nombre);
}

QList<QPair<QString, QString>> ValoresDeArchivo(const ArchivoLocal& archivo, bool nombreExacto)
{
    QList<QPair<QString, QString>> valores;
    for (const QString& l : archivo.lineas) {
        const int igual = l.indexOf('=');
        if (igual < 0) continue;
        // For "a =1" the exact form gives "a " and the other "a". A name of blanks only is trimmed
        // in both cases, so the test below drops it.
        const QString nombre = nombreExacto && !l.left(igual).trimmed().isEmpty()
                                   ? l.left(igual)
                                   : l.left(igual).trimmed();
        // Everything after the first "=": "a=b=c" gives the value "b=c".
        const QString valor = l.mid(igual + 1);
        if (nombre.isEmpty() || valor.trimmed().isEmpty()) continue;
        valores.append({nombre, valor});
    }
    return valores;
}

QList<QPair<QString, QString>> LeerDefaultArticulo()
{
    return ValoresDeArchivo(LeerArchivoLocal(CarpetaArchivo::Programa, "default_articulo.ini"));
}

QList<QPair<QString, QString>> LeerDefaultCliente()
{
    return ValoresDeArchivo(LeerArchivoLocal(CarpetaArchivo::Programa, "default_cliente.ini"),
                            true);
}
