/*
 * Turns numbers, dates, times and variants into display text according to a mask. formatValue
 * picks the route by the type the variant holds, and parses text first when the mask calls for a
 * number or a date. A number mask is cut into sections; one is chosen from the sign of the value
 * after rounding, parsed into a NumberMask and applied to the magnitude. A date mask is walked
 * from left to right, with a flag remembering whether an hour came last. Nothing is kept between
 * calls.
 */
#include "platform/report/format.h"

#include "platform/ui/numeros.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace report {

double roundHalfAway(double value, int decimals)
{
    // The system has one rounding rule; reports use it too.
    return num::redondear(value, decimals);
}

namespace {

// Splits a mask on ';' outside quoted text.
QStringList sections(const QString& mask)
{
    // Quote marks stay in the pieces because parseNumberMask needs them to tell literal text from
    // placeholders. The last piece is added after the loop, so a mask without ';' still gives one
    // section and parts[0] exists.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar ch : mask) {
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
            cur += ch;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
            cur += ch;
        } else if (ch == ';') {
            out << cur;
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out << cur;
    return out;
}

// Drops the enclosing quote marks and keeps the text between them. The other kind of quote inside
// a quoted stretch is ordinary text.
QString unquote(const QString& s)
{
    QString out;
    QChar quote;
    for (QChar ch : s) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            else
                out += ch;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else {
            out += ch;
        }
    }
    return out;
}

// One parsed section. "#,0.00##" gives minInt 1, minDec 2, maxDec 4 and thousands true: the value
// is rounded to maxDec places, then trailing zeros are dropped down to minDec.
struct NumberMask {
    QString prefix, suffix;
    int minInt = 0, minDec = 0, maxDec = 0;
    bool thousands = false;
};

NumberMask parseNumberMask(const QString& section)
{
    NumberMask m;
    int i = 0;
    const int n = static_cast<int>(section.size());
    QChar quote;
    // Prefix: everything up to the first digit placeholder or point outside quotes.
    for (; i < n; ++i) {
        const QChar ch = section[i];
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
            continue;
        }
        if (ch == '#' || ch == '0' || ch == '.') break;
    }
    // A section with no placeholder, such as "-", goes wholly into the prefix: i reaches n, the
    // loop below does not run and the suffix stays empty.
    m.prefix = unquote(section.left(i));
    bool afterPoint = false;
    int lastCore = i - 1;
    for (int j = i; j < n; ++j) {
        const QChar ch = section[j];
        if (ch == '#' || ch == '0') {
            if (afterPoint) {
                ++m.maxDec;
                // A '0' makes the places before it compulsory too, so ".#0" gives minDec 2.
                if (ch == '0') m.minDec = m.maxDec;
            } else if (ch == '0') {
                ++m.minInt;
            }
            lastCore = j;
        } else if (ch == ',' && !afterPoint) {
            m.thousands = true;
            lastCore = j;
        } else if (ch == '.' && !afterPoint) {
            afterPoint = true;
            lastCore = j;
        } else {
            break;
        }
    }
    // In "(0.00)" the last placeholder is at index 4, so the suffix is ")".
    m.suffix = unquote(section.mid(lastCore + 1));
    return m;
}

// Puts a comma wherever the digits still to come are a multiple of three: "1234567" becomes
// "1,234,567". Expects bare digits, so the sign and the decimals must be kept out.
QString groupThousands(const QString& digits)
{
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

QString applyNumberMask(double value, const NumberMask& m, bool withSign)
{
    // The magnitude is rounded here and the sign is added at the end, so the digit steps below
    // never meet a minus.
    const double r = roundHalfAway(std::fabs(value), m.maxDec);
    QString s = QString::number(r, 'f', m.maxDec);
    QString intPart = s, decPart;
    if (const auto dot = s.indexOf('.'); dot >= 0) {
        intPart = s.left(dot);
        decPart = s.mid(dot + 1);
    }
    while (decPart.size() > m.minDec && decPart.endsWith('0')) decPart.chop(1);
    // Without a '0' before the point a zero whole part is left out: 0.5 through "#.00" gives
    // ".50", and 0 through "#####" gives an empty text.
    if (intPart == "0" && m.minInt == 0) intPart.clear();
    while (intPart.size() < m.minInt) intPart.prepend('0');
    if (m.thousands) intPart = groupThousands(intPart);
    QString out = m.prefix + intPart;
    if (!decPart.isEmpty()) out += '.' + decPart;
    out += m.suffix;
    // Testing the rounded r keeps -0.001 under "0.00" from printing as "-0.00". The minus goes
    // before the prefix.
    if (withSign && value < 0 && r != 0.0) out.prepend('-');
    return out;
}

// Tells number masks from date masks when the value is text; date masks are made of letters and
// separators and hold neither character.
bool isNumberMask(const QString& mask)
{
    return mask.contains('#') || mask.contains('0');
}

}  // namespace

QString formatNumber(double value, const QString& mask)
{
    if (mask.isEmpty()) return QString::number(value, 'g', 15);
    const QStringList parts = sections(mask);
    const NumberMask first = parseNumberMask(parts[0]);
    // Zero is judged at the first section's decimals: 0.004 through "0.00;(0.00);-" rounds to zero
    // and prints "-".
    if (parts.size() >= 3 && roundHalfAway(value, first.maxDec) == 0.0)
        return applyNumberMask(0.0, parseNumberMask(parts[2]), false);
    // The negative section supplies its own marks, so it gets the magnitude and no minus: -5
    // through "0.00;(0.00)" prints "(5.00)". A negative that rounds to zero stays with the first
    // section.
    if (parts.size() >= 2 && value < 0 && roundHalfAway(value, first.maxDec) != 0.0)
        return applyNumberMask(-value, parseNumberMask(parts[1]), false);
    return applyNumberMask(value, first, true);
}

QString formatDateTime(const QDateTime& value, const QString& mask)
{
    if (!value.isValid()) return {};
    // A fixed locale keeps day and month names in Spanish whatever the machine's settings.
    const QLocale es(QLocale::Spanish, QLocale::DominicanRepublic);
    const QString m = mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask;
    const QDate d = value.date();
    const QTime t = value.time();
    // Looked up over the whole mask beforehand, because the hour is usually written before the
    // marker that makes it a twelve-hour one.
    const bool twelve =
        m.contains("am/pm", Qt::CaseInsensitive) || m.contains("a/p", Qt::CaseInsensitive);
    QString out;
    bool lastWasHour = false;
    const int n = static_cast<int>(m.size());
    int i = 0;
    // Counts how often the letter repeats from i, in either case, without moving i; the step at
    // the end of the loop does that.
    auto run = [&](QChar c) {
        int k = 0;
        while (i + k < n && m[i + k].toLower() == c) ++k;
        return k;
    };
    while (i < n) {
        const QChar ch = m[i];
        const QChar lc = ch.toLower();
        if (ch == '\'' || ch == '"') {
            const auto end = m.indexOf(ch, i + 1);
            out += m.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : static_cast<int>(end) + 1;
            continue;
        }
        // Must come before the letter branches, or the 'm' in the marker would be read as a month.
        if (m.mid(i, 5).compare("am/pm", Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? "AM" : "PM";
            i += 5;
            continue;
        }
        if (m.mid(i, 3).compare("a/p", Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? "A" : "P";
            i += 3;
            continue;
        }
        int k = 0;
        if (lc == 'y') {
            k = run('y');
            out += k >= 3 ? QString::number(d.year()).rightJustified(4, '0')
                          : QString::number(d.year() % 100).rightJustified(2, '0');
            lastWasHour = false;
        } else if (lc == 'd') {
            k = run('d');
            if (k >= 4)
                out += es.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (k == 3)
                out += es.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += QString::number(d.day()).rightJustified(k, '0');
            lastWasHour = false;
        } else if (lc == 'm') {
            k = run('m');
            // In "hh:mm" the 'm' follows an hour and prints minutes. Three or more letters still
            // mean a month name.
            if (lastWasHour && k <= 2) {
                out += QString::number(t.minute()).rightJustified(k, '0');
            } else if (k >= 4) {
                out += es.monthName(d.month(), QLocale::LongFormat);
            } else if (k == 3) {
                out += es.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += QString::number(d.month()).rightJustified(k, '0');
            }
            lastWasHour = false;
        } else if (lc == 'n') {
            k = std::min(run('n'), 2);
            out += QString::number(t.minute()).rightJustified(k, '0');
            lastWasHour = false;
        } else if (lc == 'h') {
            k = std::min(run('h'), 2);
            int h = t.hour();
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            if (twelve) h = h % 12 == 0 ? 12 : h % 12;
            out += QString::number(h).rightJustified(k, '0');
            lastWasHour = true;
        } else if (lc == 's') {
            k = std::min(run('s'), 2);
            out += QString::number(t.second()).rightJustified(k, '0');
            lastWasHour = false;
        } else if (lc == 'z') {
            k = run('z');
            out += QString::number(t.msec()).rightJustified(3, '0');
        } else {
            // Literal characters leave lastWasHour alone, so the ':' in "hh:mm" does not break the
            // link between hour and minutes.
            k = 1;
            out += ch;
        }
        i += k;
    }
    return out;
}

QString formatDate(const QDate& value, const QString& mask)
{
    // An invalid date makes an invalid QDateTime, which formatDateTime turns into an empty text.
    return formatDateTime(QDateTime(value, QTime(0, 0)), mask);
}

QString formatValue(const QVariant& value, const QString& mask)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::QDate:
            return formatDate(value.toDate(), mask);
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            // Without a mask, a time of exactly midnight is taken as a plain date and not printed.
            if (mask.isEmpty() && dt.time() != QTime(0, 0))
                return formatDateTime(dt, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
            return formatDateTime(dt, mask);
        }
        case QMetaType::QTime:
            // The date is only a carrier, needed to make the QDateTime valid.
            return formatDateTime(QDateTime(QDate(2000, 1, 1), value.toTime()),
                                  mask.isEmpty() ? QStringLiteral("hh:nn:ss") : mask);
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return formatNumber(value.toDouble(), mask);
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("S") : QStringLiteral("N");
        default:
            break;
    }
    const QString s = value.toString();
    if (mask.isEmpty()) return s;
    // Engines hand some numeric and date columns over as text.
    if (isNumberMask(mask)) {
        bool ok = false;
        const double d = s.trimmed().toDouble(&ok);
        return ok ? formatNumber(d, mask) : s;
    }
    const QDateTime dt = QDateTime::fromString(s.trimmed(), Qt::ISODate);
    if (dt.isValid()) return formatDateTime(dt, mask);
    // When the whole text does not parse, its first ten characters, the length of "yyyy-mm-dd",
    // are tried as a date; failing that, the text is returned as it came.
    const QDate d = QDate::fromString(s.trimmed().left(10), Qt::ISODate);
    return d.isValid() ? formatDate(d, mask) : s;
}

}  // namespace report
