#pragma once

#include <QList>
#include <QString>

namespace orvel {

// One row of the user's rights: an option code and the rights to include,
// alter, delete, view, print and settle ("X" grants).
struct RightsRow {
    int nrTag = 0;
    QString dsIncluir, dsAlterar, dsExcluir, dsVisualizar, dsImprimir, dsBaixa;
};

// The logged user's rights, replaced whole at each login.
class Rights {
public:
    void replace(QList<RightsRow> rows) { m_rows = std::move(rows); }
    void clear() { m_rows.clear(); }
    const QList<RightsRow> &rows() const { return m_rows; }

    // Right letters: "0" the option merely has to be present; "N" include,
    // "A" alter, "E" delete, "V" view, "I" print, "B" settle. Any other
    // letter denies.
    bool allows(int optionCode, const QString &right) const;

private:
    QList<RightsRow> m_rows;
};

} // namespace orvel
