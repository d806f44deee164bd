#pragma once

#include <QComboBox>

namespace ui {

// A drop-down list bound to a short code column. Either the entries carry their codes
// (addEntry(code, description): the description is shown, the code stored), or the code is the
// entry's leading characters: with codeLength 1, "Debito" is stored "D" and "M- Media Página"
// "M"; with 2, a document kind ("FT- Factura") is stored "FT". codeLength 0 stores the whole
// entry.
class CodeCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int codeLength READ codeLength WRITE setCodeLength)
  public:
    explicit CodeCombo(QWidget* parent = nullptr);

    int codeLength() const { return codeLength_; }
    void setCodeLength(int n) { codeLength_ = n; }

    void addEntry(const QString& code, const QString& description);
    // The code of the chosen entry; empty when none is chosen.
    QString code() const;
    // Chooses the entry of the code; none when no entry has it.
    void setCode(const QString& code);
    // The code an entry stands for.
    QString codeOf(int index) const;
    // What the list shows for a stored code (the code itself when no entry has it).
    QString textOf(const QString& code) const;
    int indexOfCode(const QString& code) const;

  private:
    int codeLength_ = 0;
};

}  // namespace ui
