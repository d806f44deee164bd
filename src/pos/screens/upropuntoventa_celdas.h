/*
 * Builds the window's named widgets and reads and writes their text, so callers need not handle
 * missing table cells or loose spellings of a yes flag. A table from tabla starts with no rows;
 * callers add a row before ponerCelda can fill it, and celda reads it back.
 */
#pragma once

// The point-of-sale window's small helpers for its fields, buttons, tables and payment columns,
// shared by the files of the window.

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include "platform/ui/numeros.h"

namespace {

inline double numeroCampo(const QLineEdit* e)
{
    return ConvertirTextoANumero(e->text());
}

// Accepts "s" or " S " as yes; empty text and longer words such as "SI" count as no.
inline bool si(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

inline QLineEdit* campo(QWidget* padre, const QString& nombre, bool soloLectura = false)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    e->setReadOnly(soloLectura);
    return e;
}

inline QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // A click leaves the keyboard focus in the field being typed in.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

inline QTableWidget* tabla(QWidget* padre, const QString& nombre, const QStringList& titulos)
{
    auto* t = new QTableWidget(0, static_cast<int>(titulos.size()), padre);
    t->setObjectName(nombre);
    t->setHorizontalHeaderLabels(titulos);
    t->verticalHeader()->hide();
    return t;
}

inline QString celda(const QTableWidget* t, int fila, int col)
{
    // A cell never written has no item, so it reads as empty text.
    const QTableWidgetItem* i = t->item(fila, col);
    return i ? i->text() : QString();
}

inline void ponerCelda(QTableWidget* t, int fila, int col, const QString& texto)
{
    if (QTableWidgetItem* i = t->item(fila, col))
        i->setText(texto);
    else
        t->setItem(fila, col, new QTableWidgetItem(texto));
}

// Columns of the payment grid.
enum { kPagoForma, kPagoDescripcion, kPagoMonto, kPagoMoneda, kPagoTasa, kPagoAprobacion, kPagoCargo };

}  // namespace
