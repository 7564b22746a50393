#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace orvel::sped {

// Sums of one document's items by a key that takes few values there (a CFOP,
// a situation, a rate): a flat list searched in order, read in key order as
// a map would give it. A document has a handful of groups; a tree per
// document cost more than the sums themselves.
template <typename Chave, typename Soma>
class SomasPorChave {
public:
    using Grupo = std::pair<Chave, Soma>;

    Soma &operator[](const Chave &chave)
    {
        for (Grupo &g : m_grupos)
            if (g.first == chave)
                return g.second;
        m_grupos.emplace_back(chave, Soma{});
        return m_grupos.back().second;
    }

    // The groups ordered by key; the keys are distinct.
    std::vector<Grupo> &emOrdem()
    {
        std::sort(m_grupos.begin(), m_grupos.end(),
                  [](const Grupo &a, const Grupo &b) { return a.first < b.first; });
        return m_grupos;
    }

private:
    std::vector<Grupo> m_grupos;
};

} // namespace orvel::sped
