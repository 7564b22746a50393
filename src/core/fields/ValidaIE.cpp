/*
 * Checks a state registration number against its state's check-digit rules. ValidaIE accepts only
 * plain digits, looks up the state's rule text in ruleTable and passes each alternative to
 * alternativeHolds. alternativeHolds parses the length and each check-digit description into a
 * CheckDigitRule, calls checkDigitHolds once per digit and then tests the leading digits with
 * prefixHolds. checkDigitHolds takes its weights from weightsFor, either a shared sequence or
 * ownWeights, and applies the per-state exceptions keyed by the state code. The rule table and the
 * prefix map are built once, on first use, and are only read afterwards.
 */
#include "ValidaIE.h"

#include <QHash>
#include <QStringList>

namespace orvel {

namespace {

// Rule texts per state. One or two alternatives separated by "|"; in each,
// "A-LL-D/PP-MM-TT-S[/PP-MM-TT-S]": alternatives, length, check digits and,
// per check digit, its position, modulus, weight table and whether the digit
// is the modulus minus the remainder ("S") or the remainder ("N").
const QHash<QString, QString> &ruleTable()
{
    // The lambda runs on the first call, and every later call shares the result; common29 serves
    // the twelve states whose rule text is identical.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const QString common29 = QStringLiteral("1-09-1/09-11-29-S");
        for (const char *uf : {"AM", "AP", "CE", "ES", "GO", "MA", "MS", "PA", "PB", "PI", "SC", "SE"})
            t.insert(QLatin1String(uf), common29);
        t.insert(QStringLiteral("AC"), QStringLiteral("1-13-2/12-11-29-S/13-11-29-S"));
        t.insert(QStringLiteral("DF"), QStringLiteral("1-13-2/12-11-29-S/13-11-29-S"));
        t.insert(QStringLiteral("AL"), QStringLiteral("1-09-1/09-11-29-N"));
        t.insert(QStringLiteral("RN"), QStringLiteral("1-09-1/09-11-29-N"));
        t.insert(QStringLiteral("BA"), QStringLiteral("2-09-2/08-10-29-S/09-10-29-S|2-09-2/08-11-29-S/09-11-29-S"));
        t.insert(QStringLiteral("MG"), QStringLiteral("1-13-2/12-10-00-S/13-11-00-S"));
        t.insert(QStringLiteral("MT"), QStringLiteral("1-11-1/11-11-29-S"));
        t.insert(QStringLiteral("PE"), QStringLiteral("1-14-1/14-11-00-S"));
        t.insert(QStringLiteral("PR"), QStringLiteral("1-10-2/09-11-27-S/10-11-27-S"));
        t.insert(QStringLiteral("RJ"), QStringLiteral("1-08-1/08-11-27-S"));
        t.insert(QStringLiteral("RO"), QStringLiteral("2-09-1/09-11-00-S/  -  -  - |2-14-1/14-11-29-S"));
        t.insert(QStringLiteral("RR"), QStringLiteral("1-09-1/09-09-81-N"));
        t.insert(QStringLiteral("RS"), QStringLiteral("1-10-1/10-11-29-S"));
        t.insert(QStringLiteral("SP"), QStringLiteral("1-12-2/09-11-00-N/12-11-00-N"));
        t.insert(QStringLiteral("TO"), QStringLiteral("1-11-1/11-11-00-S"));
        return t;
    }();
    return table;
}

// Weight tables of type "00": one text per state and check digit.
QString ownWeights(const QString &uf, int checkDigit)
{
    if (uf == u"MG")
        return checkDigit == 1 ? QStringLiteral("12112121212") : QStringLiteral("32BA98765432");
    if (uf == u"PE")
        return QStringLiteral("5432198765432");
    if (uf == u"RO")
        return QStringLiteral("00065432");
    if (uf == u"SP")
        return checkDigit == 1 ? QStringLiteral("1345678A") : QStringLiteral("32A98765432");
    if (uf == u"TO")
        return QStringLiteral("9800765432");
    return {};
}

// A shared table is cut from a 16-character sequence, starting at 17 - position and taking
// position - 1 weights. Position 9 takes the last 8 weights, and position 13 takes 12 weights from
// index 4. Any other table name goes to ownWeights, which returns empty for a state it does not
// list.
QString weightsFor(const QString &table, int position, const QString &uf, int checkDigit)
{
    const int count = position - 1;
    if (table == u"27")
        return QStringLiteral("5432765432765432").mid(18 - position - 1, count);
    if (table == u"29")
        return QStringLiteral("9876543298765432").mid(18 - position - 1, count);
    if (table == u"81")
        return QStringLiteral("1234567812345678").mid(18 - position - 1, count);
    return ownWeights(uf, checkDigit);
}

// Weights above 9 are written as letters: A counts 10 and B counts 11.
int weightValue(QChar w)
{
    if (w == u'A')
        return 10;
    if (w == u'B')
        return 11;
    return w.digitValue();
}

// Compares the first eight digits as text; for digit strings of equal length this is the same as
// comparing them as numbers.
bool inRange(const QString &digits, const char *low, const char *high)
{
    const QString eight = digits.left(8);
    return eight >= QLatin1String(low) && eight <= QLatin1String(high);
}

// BA weighs its digits in another order: the second check digit (position 9)
// comes from digits 1-7, the first (position 8) from digits 1-7 and 9.
QString rearrangedForBahia(const QString &digits, int checkDigit)
{
    const QString first7 = digits.left(7);
    if (checkDigit == 1)
        return first7 + digits.at(8);
    return first7 + digits.at(8) + digits.at(7);
}

struct CheckDigitRule {
    int position = 0;
    int modulus = 0;
    QString table;
    bool complement = false;
};

bool checkDigitHolds(const QString &digits, const CheckDigitRule &rule, const QString &uf, int checkDigit)
{
    const QString weights = weightsFor(rule.table, rule.position, uf, checkDigit);
    // Too few weights (an own table for a state ownWeights does not list) fails the digit instead
    // of reading past the end of the string.
    if (weights.size() < rule.position - 1)
        return false;
    const QString source = uf == u"BA" ? rearrangedForBahia(digits, checkDigit) : digits;

    int sum = 0;
    if (uf == u"AP") {
        if (inRange(digits, "03000001", "03017000"))
            sum = 5;
        else if (inRange(digits, "03017001", "03019022"))
            sum = 9;
    }
    for (int i = 0; i < rule.position - 1; ++i) {
        const int product = source.at(i).digitValue() * weightValue(weights.at(i));
        if (uf == u"MG" && checkDigit == 1)
            sum += product / 10 + product % 10;
        else
            sum += product;
    }
    if (uf == u"AL" || uf == u"RN")
        sum *= 10;

    // With complement, a remainder of 0 or 1 under modulus 11 gives 11 or 10, which the r > 9 step
    // turns into 0. For example, a sum of 46 leaves remainder 2, so the expected digit is 9.
    int r = sum % rule.modulus;
    if (rule.complement)
        r = rule.modulus - r;
    if (uf == u"AP" && inRange(digits, "03017001", "03019022")) {
        if (r == 11)
            r = 1;
    } else if (uf == u"GO" && inRange(digits, "10103105", "10119997")) {
        if (r == 10)
            r = 1;
    } else if (uf == u"RO" && r > 9) {
        r -= 10;
    }
    if (r > 9)
        r = 0;

    // The digit is read at index position - 1 of source, so for BA it comes from the rearranged
    // text, not from the typed order.
    const int digit = source.at(rule.position - 1).digitValue();
    if (digit == r)
        return true;
    // For this one GO number, 0 or 1 is accepted as the check digit even when the computed value
    // differs.
    return uf == u"GO" && digits.left(8) == u"11094402" && (digit == 0 || digit == 1);
}

bool prefixHolds(const QString &digits, const QString &uf)
{
    static const QHash<QString, QString> prefixes = {
        {QStringLiteral("AL"), QStringLiteral("24")}, {QStringLiteral("AP"), QStringLiteral("03")},
        {QStringLiteral("DF"), QStringLiteral("07")}, {QStringLiteral("MA"), QStringLiteral("12")},
        {QStringLiteral("MS"), QStringLiteral("28")}, {QStringLiteral("PA"), QStringLiteral("15")},
        {QStringLiteral("RR"), QStringLiteral("24")},
    };
    const auto it = prefixes.constFind(uf);
    // A state with no prefix entry passes this test.
    if (it == prefixes.constEnd())
        return true;
    if (!digits.startsWith(*it))
        return false;
    return uf != u"AL" || digits.at(2).isDigit();
}

bool alternativeHolds(const QString &ie, const QString &alternative, const QString &uf)
{
    // The first digit description ends at index 16, so a shorter rule text is malformed and fails.
    if (alternative.size() < 17)
        return false;
    bool ok = false;
    const int length = alternative.mid(2, 2).toInt(&ok);
    if (!ok || length <= 0)
        return false;
    const int checkDigits = alternative.mid(5, 1).toInt(&ok);
    if (!ok)
        return false;
    // Pads with zeros on the left up to the rule's length: "12345" with length 9 becomes
    // "000012345". A longer input keeps only its last length digits.
    const QString digits = (QString(14, u'0') + ie).right(length);

    for (int k = 1; k <= checkDigits; ++k) {
        // Each description is ten characters, PP-MM-TT-S, found at index 7 for the first check
        // digit and at index 18 for the second.
        const QString description = alternative.mid(k == 1 ? 7 : 18, 10);
        CheckDigitRule rule;
        rule.position = description.mid(0, 2).toInt(&ok);
        if (!ok || rule.position < 2 || rule.position > length)
            return false;
        rule.modulus = description.mid(3, 2).toInt(&ok);
        if (!ok || rule.modulus == 0)
            return false;
        rule.table = description.mid(6, 2);
        rule.complement = description.mid(9, 1) == u"S";
        if (!checkDigitHolds(digits, rule, uf, k))
            return false;
    }
    return prefixHolds(digits, uf);
}

} // namespace

bool ValidaIE(const QString &ie, const QString &uf)
{
    const QString trimmed = ie.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return false;

    const auto rule = ruleTable().constFind(uf);
    if (rule == ruleTable().constEnd())
        return false;
    const QStringList alternatives = rule->split(u'|');

    if (uf == u"BA") {
        // BA picks its alternative from the first digit instead of trying both: a first digit of 0
        // to 5 or 8 uses the first alternative, and 6, 7 or 9 use the second.
        const bool modulus10 = QStringLiteral("0123458").contains(trimmed.at(0));
        return alternativeHolds(trimmed, alternatives.value(modulus10 ? 0 : 1), uf);
    }
    bool valid = false;
    // Only RO reaches this loop with two alternatives, and it stops at the first that holds; a
    // single-alternative state returns that alternative's result.
    for (const QString &alternative : alternatives) {
        valid = alternativeHolds(trimmed, alternative, uf);
        if (valid && uf == u"RO")
            break;
    }
    return valid;
}

} // namespace orvel
