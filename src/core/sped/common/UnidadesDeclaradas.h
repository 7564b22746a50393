#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace orvel::sped {

// The units a file declares (0190), each under one spelling: SQL Server
// compares units without regard to case or trailing blanks, so "cx" and
// "CX " are one unit and every line that names it must use the same text.
class UnidadesDeclaradas {
public:
    // Keeps the first spelling met for a unit.
    void inclui(const QString &unidade);
    // The declared spelling of a unit (the unit itself when not declared).
    QString declarada(const QString &unidade) const;
    // The declared units, ordered.
    QStringList todas() const { return m_porChave.values(); }

private:
    static QString chave(const QString &unidade) { return unidade.trimmed().toUpper(); }
    QMap<QString, QString> m_porChave;
};

} // namespace orvel::sped
