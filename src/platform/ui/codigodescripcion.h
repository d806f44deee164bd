#pragma once

// A header field that takes a code and shows its description beside it: the code edit answers
// the lookup key (its name is "edit" + the column, Tag 99), leaving it with a code runs the
// field's lookup function and shows what it returns; a code it does not find puts the focus back
// on the code and stops with the field's refusal text. A blank code clears the description.
//
//   auto* linea = new ui::CodigoDescripcion(f, "Línea", "lin_codigo",
//       [](const QString& c) { return BuscarLinea(c); }, {.noEncontrado = "Error.!"});
//   binder(t)->edit(linea->codigo(), "lin_codigo");   // the code may be bound like any edit
//   connect(linea, &ui::CodigoDescripcion::encontrado, this, [this] { ... });

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;

namespace ui {

class Fields;

struct CodigoDescripcionOpciones {
    // What stops the caller when the code is not found; empty stops silently (the lookup
    // function has shown its own message).
    QString noEncontrado;
    int anchoCodigo = 70;
    int anchoDescripcion = 260;
    bool mayusculas = true;
    QString hint;
};

class CodigoDescripcion : public QObject {
    Q_OBJECT
  public:
    // The description of a code; empty when not found (the function may show its message or
    // throw its own refusal).
    using Busqueda = std::function<QString(const QString& codigo)>;

    // Adds caption, code edit and description to a new row of the layout.
    CodigoDescripcion(Fields& f, const QString& caption, const QString& columna, Busqueda buscar,
                      const CodigoDescripcionOpciones& o = {});

    QLineEdit* codigo() const { return codigo_; }
    QLineEdit* descripcion() const { return descripcion_; }
    QString texto() const;  // the code typed, trimmed

    // Runs the lookup on the code shown, as leaving the field does: shows the description and
    // returns it; a blank code clears it and returns empty; not found: focus back on the code,
    // then throws db::Error with the refusal text (db::Abort when it is empty).
    QString validar();
    // Shows a code's description without looking it up (a record moved into view).
    void mostrar(const QString& descripcion);

  Q_SIGNALS:
    // The code was left and found (or left blank).
    void encontrado();

  private:
    QLineEdit* codigo_ = nullptr;
    QLineEdit* descripcion_ = nullptr;
    Busqueda buscar_;
    QString noEncontrado_;
};

}  // namespace ui
