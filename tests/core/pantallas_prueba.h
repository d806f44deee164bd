#pragma once

// Screens as the core tests drive them: outside a main window, opened as the opener shows them,
// closed, and the windows closed meanwhile freed; or every screen of a module in turn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include "support/fixture.h"

// The modules that register screens, in the order the program registers them. A test that goes
// through every screen runs in one entry per module (the prefix of its suite), so no entry opens
// every screen of the program.
#define QUIMBO_POR_MODULO(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(core, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(ledger, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(fiscal, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(payables, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(banks, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(inventory, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(purchasing, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(customers, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(receivables, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(invoicing, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(sales, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(invoicing_variants, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(pos, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor); \
    INSTANTIATE_TEST_SUITE_P(payroll, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor)

namespace prueba {

inline const QStringList kModulosConPantallas{
    "core",      "ledger",      "fiscal",    "payables", "banks",              "inventory", "purchasing",
    "customers", "receivables", "invoicing", "sales",    "invoicing_variants", "pos",       "payroll"};

// The module of the running test: the prefix of its suite ("banks/CicloModulo").
inline QString moduloDeLaPrueba()
{
    const std::string suite = testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    return QString::fromStdString(suite.substr(0, suite.find('/')));
}

// A screen as the opener shows it: open, active, its datasets loaded.
template <class T>
T& abrir()
{
    auto* w = new T;
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    return *w;
}

// Closes the screen, which frees itself.
inline void cerrar(QWidget& w)
{
    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the queued events, then frees the windows closed meanwhile.
inline void borrarPendientes()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace prueba
