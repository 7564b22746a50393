#pragma once

#include <QString>
#include <QStringList>
#include <set>

namespace orvel::sped {

// How every line of a file writes a unit: SQL Server compares units without
// regard to case or trailing blanks, so "cx" and "CX " are one unit, and the
// lines that name it (C170, H010, ...) must use the text 0190 declares.
inline QString grafiaDaUnidade(const QString &unidade)
{
    return unidade.trimmed().toUpper();
}

// The units a file declares (0190), each once, in its file spelling.
class UnidadesDeclaradas {
public:
    void inclui(const QString &unidade);
    // The declared units, ordered.
    QStringList todas() const { return QStringList(m_unidades.cbegin(), m_unidades.cend()); }

private:
    std::set<QString> m_unidades;
};

} // namespace orvel::sped
