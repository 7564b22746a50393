#include "RowWriter.h"

#include <QStringList>

namespace orvel::demo {

void RowWriter::insert(const QString &table, const Row &row)
{
    QStringList columns;
    for (const auto &[column, value] : row)
        columns << column;
    const QString key = table + u'|' + columns.join(u',');
    auto it = m_statements.find(key);
    if (it == m_statements.end()) {
        QStringList placeholders;
        for (const QString &column : columns)
            placeholders << u':' + column;
        const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
        it = m_statements.emplace(key, m_db.prepare(sql)).first;
    }
    int posicao = 0;
    for (const auto &[column, value] : row)
        it->second.bind(posicao++, value);
    it->second.exec();
}

} // namespace orvel::demo
