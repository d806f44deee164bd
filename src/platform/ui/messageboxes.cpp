/*
 * Shows the application's notices and questions as modal message boxes over the active window,
 * each call blocking until the user closes the box. The three notices share one helper that
 * differs only in icon and title. The two questions build their own buttons, then compare the
 * pressed button's pointer with the ones they added, so the captions never affect the answer.
 */
#include "platform/ui/messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/botonespregunta.h"

namespace ui {

namespace {
QWidget* owner()
{
    // Null when no window of the application is active; the box then opens without a parent.
    return QApplication::activeWindow();
}

void show(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner());
    box.exec();
}
}  // namespace

void MessageBoxes::information(const QString& text)
{
    show(QMessageBox::Information, "Información", text);
}

void MessageBoxes::warning(const QString& text)
{
    show(QMessageBox::Warning, "Advertencia", text);
}

void MessageBoxes::error(const QString& text)
{
    show(QMessageBox::Critical, "Error", text);
}

// An empty caption falls back to kConfirmacion. botonesPregunta picks the wording pair,
// Aceptar/Cancelar or Sí/No, and the result means the same for both.
bool MessageBoxes::question(const QString& text, bool defaultYes, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? kConfirmacion : caption, text, QMessageBox::NoButton, owner());
    const bool aceptar = botonesPregunta() == BotonesPregunta::AceptarCancelar;
    QPushButton* si = box.addButton(aceptar ? "Aceptar" : "Sí",
                                    aceptar ? QMessageBox::AcceptRole : QMessageBox::YesRole);
    QPushButton* no = box.addButton(aceptar ? "Cancelar" : "No",
                                    aceptar ? QMessageBox::RejectRole : QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? si : no);
    // Escape or closing the box counts as the negative button, so it gives false even when
    // defaultYes is set.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == si;
}

Messages::Choice MessageBoxes::choose(const QString& text, const QString& yes, const QString& no,
                                      const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? kConfirmacion : caption, text,
                    QMessageBox::NoButton, owner());
    QPushButton* si = box.addButton(yes, QMessageBox::YesRole);
    QPushButton* noBoton = box.addButton(no, QMessageBox::NoRole);
    QPushButton* cancelar = box.addButton("Cancelar", QMessageBox::RejectRole);
    box.setDefaultButton(si);
    box.setEscapeButton(cancelar);
    box.exec();
    if (box.clickedButton() == si) return Choice::Yes;
    if (box.clickedButton() == noBoton) return Choice::No;
    // Reached by the Cancelar button, and by Escape or closing the box, which press it.
    return Choice::Cancel;
}

}  // namespace ui
