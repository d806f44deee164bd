#pragma once

// Card numbers as the system keeps them, wherever a payment is recorded.

#include <QString>

// Card numbers are kept as the terminals print them: the last four digits. Any text with twelve
// digits or more is taken for a card number; with esTarjeta every number is cut. Other texts
// (a cheque number, an approval) are kept as typed.
QString UltimosDigitosTarjeta(const QString& numero, bool esTarjeta = false);
