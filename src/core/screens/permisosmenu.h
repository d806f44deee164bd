#pragma once

// Menu rights over the main menu. Items are known by their component names (the objectName of
// each QAction, or of the QMenu behind a submenu header), which the option groups store.

#include <QString>

class QAction;
class QMenuBar;

// The item's component name: the action's object name, else its submenu's.
QString NombreOpcionMenu(const QAction* item);
// The item with that component name anywhere in the menu; null when none.
QAction* BuscarOpcionMenu(QMenuBar* menu, const QString& nombre);

// Makes every item of the menu (five levels) visible or hidden by the user's option group for
// the working company and module; leaves the menu alone when they have no groups.
void AplicarPermisosMenu(const QString& usr_codigo, QMenuBar* menu);
// Hides every item whose Tag property is not 99 (no item of the main menu has it).
void OcultarOpcionesMenu(QMenuBar* menu);
// Appends to go_opciones_menu one line "path[caption]S" per item below the top of the menu, or
// below an item, depth first, each item before its sub-items.
void ListarOpcionesMenu(QMenuBar* menu);
void ListarOpcionesMenu(QAction* item);
// Prefixes the dotted menu positions of the item and its ancestors (below the top) to texto.
QString RutaOpcionMenu(QAction* item, const QString& texto);
