/*
 * Answers whether any of the user's rights rows for an option grants a right, by mapping the right
 * letter to one of the row's columns and looking for "X" there.
 */
#include "Rights.h"

namespace orvel {

namespace {

// An unknown letter gives null, which allows treats as a denial.
const QString *column(const RightsRow &row, const QString &right)
{
    if (right == u"N")
        return &row.dsIncluir;
    if (right == u"A")
        return &row.dsAlterar;
    if (right == u"E")
        return &row.dsExcluir;
    if (right == u"V")
        return &row.dsVisualizar;
    if (right == u"I")
        return &row.dsImprimir;
    if (right == u"B")
        return &row.dsBaixa;
    return nullptr;
}

} // namespace

bool Rights::allows(int optionCode, const QString &right) const
{
    // Several rows may share an option code; the first row that grants returns at once.
    for (const RightsRow &row : m_rows) {
        if (row.nrTag != optionCode)
            continue;
        if (right == u"0")
            return true;
        const QString *granted = column(row, right);
        if (granted && *granted == u"X")
            return true;
    }
    return false;
}

} // namespace orvel
