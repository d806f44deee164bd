#pragma once

// The small settings files of a workstation (default_articulo.ini, default_cliente.ini,
// puertocb.txt, headerlabel.txt, cambiarprecio.txt ...). They were written on the original
// workstations, so they are read as Windows-1252 text. Each file lives in the folder its screen
// names; what a missing file or a missing line means is the caller's rule, so the readers say
// whether the file exists and hand back its lines as they are.
//
//   const ArchivoLocal f = LeerArchivoLocal(CarpetaArchivo::Instalacion, "puertocb.txt");
//   const QString puerto = f.linea(0, "LPT1");  // missing file or line: "LPT1"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

enum class CarpetaArchivo {
    Programa,     // the program's own folder (gs_ruta_exe)
    Base,         // the base folder (gs_ruta)
    Instalacion,  // the fixed installation folder, whatever the base folder ($BELMORO_HOME)
};

// The folder, with a trailing slash.
QString RutaCarpeta(CarpetaArchivo carpeta);

struct ArchivoLocal {
    bool existe = false;
    QStringList lineas;  // without their line ends
    // Line i (from 0), or the default when the file or the line is missing.
    QString linea(int i, const QString& porDefecto = {}) const
    {
        return i >= 0 && i < lineas.size() ? lineas[i] : porDefecto;
    }
};

ArchivoLocal LeerArchivoLocal(CarpetaArchivo carpeta, const QString& nombre);
ArchivoLocal LeerArchivo(const QString& ruta);

// Lines "name=value" of a file: the pairs whose name and value are both non-empty after
// trimming, the name trimmed (as written with nombreExacto) and the value as written. Lines
// without "=" are left out.
QList<QPair<QString, QString>> ValoresDeArchivo(const ArchivoLocal& archivo,
                                                bool nombreExacto = false);

// Defaults of new articles: default_articulo.ini in the program's folder; none when missing.
QList<QPair<QString, QString>> LeerDefaultArticulo();
// Defaults of new customers: default_cliente.ini in the program's folder; none when missing. The
// names come as written, so a blank before "=" is part of the name.
QList<QPair<QString, QString>> LeerDefaultCliente();
