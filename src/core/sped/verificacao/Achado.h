#pragma once

#include <QString>

#include <functional>

namespace orvel::sped {

// How the authorities' validator treats a finding: an error refuses the
// file, a warning lets it through.
enum class Gravidade { Erro, Aviso };

// One problem found in a SPED file: where it is and what is wrong, in
// Portuguese for the user.
struct Achado {
    qint64 linha = 0;
    QString registro;
    int campo = 0; // 1-based field number; 0 when the whole line is meant
    QString nomeCampo;
    QString descricao;
    Gravidade gravidade = Gravidade::Erro;

    // "Erro" or "Aviso".
    QString textoDaGravidade() const;

    // "Linha 12, registro C100, campo 4 (COD_PART): ..."
    QString texto() const;
};

using ReceptorDeAchados = std::function<void(const Achado &)>;

} // namespace orvel::sped
