#pragma once

#include "ChaveDocumento.h"
#include "Progress.h"

#include <QList>
#include <algorithm>
#include <functional>
#include <utility>

namespace orvel::sped {

// A register with many rows and children (C100 with C170 and C190, D100 ...)
// walks its period in day windows: for each day, one statement per child
// register, its rows grouped in memory by document key, then the day's
// parent rows streamed through a cursor, each taking its children from the
// groups. Statements are registers x days, never x documents, and memory
// holds one day.

// Calls `dia` once per day of the period, in order, with a one-day period
// (bind it with Period::bind: whole days). Reports progress from 0 to 100
// across the days and checks for a cancel before each one.
void percorreDias(const Period &periodo, const Progress &progresso, const std::function<void(const Period &)> &dia);

// The rows of one child register for the documents of a day, grouped by
// document key. The statement must return the key's three columns by name.
template <typename Filho>
class FilhosPorDocumento {
public:
    // `prepara` is called once with the open cursor (to resolve its columns)
    // and returns the reader of one row: Filho(const Cursor &).
    template <typename Prepara>
    void carrega(Database &db, const QString &sql, const SqlParams &params, Prepara prepara)
    {
        m_porDocumento.clear();
        Cursor c = db.cursor(sql, params);
        const ColunasChave colunas = ColunasChave::de(c);
        auto ler = prepara(std::as_const(c));
        while (c.next())
            m_porDocumento[ChaveDocumento::da(c, colunas)].append(ler(std::as_const(c)));
    }

    // Puts each document's rows in the order `antes` gives. The order of a
    // document's rows is all a register needs; sorting them here spares the
    // statement a sort of the whole day's rows.
    template <typename Antes>
    void ordena(Antes antes)
    {
        for (QList<Filho> &linhas : m_porDocumento)
            if (!std::is_sorted(linhas.cbegin(), linhas.cend(), antes))
                std::stable_sort(linhas.begin(), linhas.end(), antes);
    }

    // Calls `f` with every row read, whatever its document.
    template <typename F>
    void percorre(F f) const
    {
        for (const QList<Filho> &linhas : m_porDocumento)
            for (const Filho &linha : linhas)
                f(linha);
    }

    // The document's rows, in the order the statement gave them (or ordena).
    QList<Filho> de(const ChaveDocumento &chave) const { return m_porDocumento.value(chave); }

private:
    QHash<ChaveDocumento, QList<Filho>> m_porDocumento;
};

} // namespace orvel::sped
