#pragma once

// Layout helpers: a screen's layout reads like its component table.
//
//   ui::Fields f(panel);
//   auto* tipo = f.edit("Tipo Documento", "editTdo_codigo",
//                       {.lookup = true, .upper = true, .hint = "Tipo de Factura."});
//   auto* desc = f.beside("editdocumento", {.readOnly = true, .width = 250});
//   auto* fecha = f.date("Fecha", "editfac_fecha", {.hint = "Fecha de la Factura."});
//   ui::onExit(tipo, [this] { editTdo_codigoExit(); });

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QValidator>
#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace ui {

// The property holding the caption a labelled field was made with: the data binder gives it to
// the dataset, so messages about the column name what the user sees.
inline constexpr const char* kPropiedadRotulo = "rotulo";


class CodeCombo;

// The system's marks on a control: 99 answers the lookup button, 88 is a date edit.
constexpr int kTagConsulta = 99;
constexpr int kTagFecha = 88;
int tag(const QObject* w);
void setTag(QObject* w, int tag);

// Typed letters go in upper case.
class UpperCaseValidator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
void setUpperCase(QLineEdit* e, bool on = true);

// The control's exit handler: runs when the focus leaves it for another control of the same
// window (not when the window itself loses the focus). The handler may put the focus back.
// A db::Error it throws is shown.
void onExit(QWidget* w, std::function<void()> handler);
// Drops the exit handlers of every control under root: a screen being destroyed still moves
// the focus out of its controls, and its handlers must not run then.
void dropExitHandlers(QWidget* root);

// Runs a screen handler and shows the text of a db::Error it throws (nothing for an empty
// text, the silent stop); returns false when it threw.
bool guarded(const std::function<void()>& handler);

// Date edit (Tag 88): text dd/mm/yyyy. Digits typed alone ("15012024", "150124") and one-digit
// parts ("5/1/2024") become dd/mm/yyyy when the edit is left.
class DateEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit DateEdit(QWidget* parent = nullptr);
    // The date shown; invalid when the text is blank or not a date.
    QDate date() const;
    void setDate(const QDate& d);  // an invalid date empties the edit
    bool isBlank() const { return text().trimmed().isEmpty(); }
    // The text as dd/mm/yyyy when it can be read as a date; otherwise the text unchanged.
    static QString normalize(const QString& text);

  protected:
    void focusOutEvent(QFocusEvent* e) override;
};

struct EditOptions {
    bool lookup = false;  // answers the lookup key (Tag 99)
    bool upper = false;   // upper case
    bool readOnly = false;
    QString hint;
    int width = 0;  // fixed width in pixels; 0 lets the layout decide
    int maxLength = 0;
    bool right = false;  // right-aligned (amounts)
    int digits = 0;      // takes digits only, at most this many (document numbers); 0: any text
};

// Rows of "label, then controls" on a grid layout. Each call that takes a caption starts a new
// row with its label; beside() and add() put more controls on the current row.
// An item of a ticked list with the code it stands for, and the codes ticked, in list order.
void addCheckItem(QListWidget* list, const QString& text, const QString& code, bool checked = false);
QStringList checkedCodes(const QListWidget* list);

class Fields {
  public:
    explicit Fields(QWidget* parent);  // lays out the parent with a new grid layout
    Fields(QGridLayout* layout, QWidget* owner);

    QGridLayout* layout() const { return grid_; }
    QWidget* owner() const { return owner_; }

    QLineEdit* edit(const QString& caption, const QString& name, const EditOptions& o = {});
    QLineEdit* beside(const QString& name, const EditOptions& o = {});
    DateEdit* date(const QString& caption, const QString& name, const EditOptions& o = {});
    // Entries stored by their leading characters (codeLength) or whole (0).
    CodeCombo* combo(const QString& caption, const QString& name, const QStringList& entries,
                     int codeLength = 0);
    QCheckBox* check(const QString& caption, const QString& name);
    QPlainTextEdit* memo(const QString& caption, const QString& name, int height = 60);
    // A list of items the user ticks, each carrying its code (addCheckItem, checkedCodes).
    QListWidget* checkList(const QString& caption, const QString& name, int height = 100);
    QPushButton* button(const QString& caption, const QString& name, const QString& hint = {});
    // A second field on the current row: its caption and control together in the next cell.
    QLineEdit* editBeside(const QString& caption, const QString& name, const EditOptions& o = {});
    DateEdit* dateBeside(const QString& caption, const QString& name, const EditOptions& o = {});
    // Any control on the current row; span counts layout columns.
    void add(QWidget* w, int span = 1);
    // A new row with the caption's label and nothing yet.
    QLabel* label(const QString& caption);
    // A control alone on a row of its own, spanning every column.
    void wide(QWidget* w);
    // Pushes the rows up.
    void stretch();

  private:
    void newRow(const QString& caption);
    QLineEdit* makeEdit(QLineEdit* e, const QString& name, const EditOptions& o);
    // makeEdit without placing the entry.
    QLineEdit* setUpEdit(QLineEdit* e, const QString& name, const EditOptions& o);
    // The caption and the entry in one cell of the current row.
    void addCaptioned(const QString& caption, QLineEdit* e);

    QGridLayout* grid_;
    QWidget* owner_;
    int row_ = -1;
    int col_ = 0;
};

}  // namespace ui
