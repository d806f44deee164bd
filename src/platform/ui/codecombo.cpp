/*
 * Turns stored codes into drop-down entries and back. Choosing a code and showing its text both go
 * through indexOfCode, which compares against what codeOf gives for an entry, so the two
 * directions agree on what an entry's code is.
 */
#include "platform/ui/codecombo.h"

namespace ui {

CodeCombo::CodeCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
}

void CodeCombo::addEntry(const QString& code, const QString& description)
{
    addItem(description, code);
}

QString CodeCombo::codeOf(int index) const
{
    if (index < 0 || index >= count()) return {};
    const QVariant data = itemData(index);
    if (data.isValid()) return data.toString();
    const QString t = itemText(index);
    return codeLength_ > 0 ? t.left(codeLength_) : t;
}

QString CodeCombo::code() const
{
    return codeOf(currentIndex());
}

int CodeCombo::indexOfCode(const QString& code) const
{
    if (code.isEmpty()) return -1;
    // Exact matches are tried over the whole list first, so a padded entry cannot win over a later
    // identical one.
    for (int i = 0; i < count(); ++i)
        if (codeOf(i) == code) return i;
    // Stored codes may carry the padding of a fixed-width column.
    for (int i = 0; i < count(); ++i)
        if (codeOf(i).trimmed() == code.trimmed()) return i;
    return -1;
}

void CodeCombo::setCode(const QString& code)
{
    setCurrentIndex(indexOfCode(code));
}

QString CodeCombo::textOf(const QString& code) const
{
    const int i = indexOfCode(code);
    return i < 0 ? code : itemText(i);
}

}  // namespace ui
